#include "ui/shell/app_stores.h"

#include "core/state/locale_provider.h"
#include "core/state/note_provider.h"
#include "core/state/settings_provider.h"
#include "core/state/theme_provider.h"

namespace qb {

AppStores::AppStores(StorageContext &context) : m_context(context) {}

AppStores::~AppStores() = default;

ThemeProvider &AppStores::theme()
{
    if (!m_theme)
        m_theme = std::make_unique<ThemeProvider>(m_context);
    return *m_theme;
}

NoteProvider &AppStores::notes()
{
    if (!m_notes)
        m_notes = std::make_unique<NoteProvider>(m_context);
    return *m_notes;
}

LocaleProvider &AppStores::locale()
{
    if (!m_locale)
        m_locale = std::make_unique<LocaleProvider>(m_context);
    return *m_locale;
}

SettingsProvider &AppStores::settings()
{
    if (!m_settings)
        m_settings = std::make_unique<SettingsProvider>(m_context);
    return *m_settings;
}

} // namespace qb
