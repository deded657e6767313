/*
 * Keeps the theme mode and the accent colour. Only the mode is loaded at construction and saved,
 * on each toggle.
 */
#include "core/state/theme_provider.h"

#include "core/storage/queued_future.h"

namespace qb {

ThemeProvider::ThemeProvider(StorageContext &context, QObject *parent) : QObject(parent), m_storage(context)
{
    _loadSavedTheme();
}

void ThemeProvider::_loadSavedTheme()
{
    // The saved text is applied through the event loop, on this object's thread.
    queuedOn(this, m_storage.loadThemeMode()).then(this, [this](const std::optional<QString> &saved) {
        // Only the exact texts count; anything else keeps the dark default silently.
        if (!saved)
            return;
        if (*saved == u"light")
            m_themeMode = ThemeMode::light;
        else if (*saved == u"dark")
            m_themeMode = ThemeMode::dark;
        else
            return;
        Q_EMIT changed();
    });
}

void ThemeProvider::toggleTheme()
{
    // The signal fires before the save starts. The save's result is not checked, so a failed save
    // keeps the new mode for this run only.
    m_themeMode = isDark() ? ThemeMode::light : ThemeMode::dark;
    Q_EMIT changed();
    m_storage.saveThemeMode(isDark() ? QStringLiteral("dark") : QStringLiteral("light"));
}

void ThemeProvider::setAccentColor(quint32 color)
{
    // Setting the same colour emits nothing.
    if (color == m_accentColor)
        return;
    m_accentColor = color;
    Q_EMIT changed();
}

} // namespace qb
