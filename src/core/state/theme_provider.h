#pragma once

#include "core/storage/storage_service.h"

#include <QObject>

namespace qb {

class StorageContext;

enum class ThemeMode
{
    dark,
    light,
};

inline constexpr quint32 defaultAccentColor = 0xFF5E6AD2;

// Theme mode (saved) and accent colour (kept until the program ends).
// Interface thread only; emits changed() after each change.
class ThemeProvider : public QObject
{
    Q_OBJECT

public:
    // Starts loading the saved theme at once, without waiting.
    explicit ThemeProvider(StorageContext &context, QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(ThemeProvider)

    ThemeMode themeMode() const { return m_themeMode; }
    bool isDark() const { return m_themeMode == ThemeMode::dark; }
    quint32 accentColor() const { return m_accentColor; }

    // Flips dark and light, notifies, then saves without waiting.
    void toggleTheme();
    // Stores and notifies; never saved.
    void setAccentColor(quint32 color);

Q_SIGNALS:
    void changed();

private:
    void _loadSavedTheme();

    StorageService m_storage;
    ThemeMode m_themeMode = ThemeMode::dark;
    quint32 m_accentColor = defaultAccentColor;
};

} // namespace qb
