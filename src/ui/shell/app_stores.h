#pragma once

#include <QtGlobal>

#include <memory>

namespace qb {

class LocaleProvider;
class NoteProvider;
class SettingsProvider;
class StorageContext;
class ThemeProvider;

// The four stores every screen element can ask for. Each is created the first time it is
// asked for (starting its own load) and lives as long as this object.
class AppStores
{
public:
    explicit AppStores(StorageContext &context);
    ~AppStores();
    Q_DISABLE_COPY_MOVE(AppStores)

    StorageContext &context() const { return m_context; }

    ThemeProvider &theme();
    NoteProvider &notes();
    LocaleProvider &locale();
    SettingsProvider &settings();

    // Whether the note store exists yet (nothing to flush before that).
    bool hasNotes() const { return m_notes != nullptr; }

private:
    StorageContext &m_context;
    // Declared in the order the root creates them, so they are destroyed in reverse.
    std::unique_ptr<ThemeProvider> m_theme;
    std::unique_ptr<NoteProvider> m_notes;
    std::unique_ptr<LocaleProvider> m_locale;
    std::unique_ptr<SettingsProvider> m_settings;
};

} // namespace qb
