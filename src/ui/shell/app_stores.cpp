/*
 * Owns the four state stores and creates each one the first time its getter is called, all sharing
 * one storage context. A store that is never asked for is never constructed, and each returned
 * reference stays valid as long as the AppStores does.
 */
#include "ui/shell/app_stores.h"

#include "core/state/locale_provider.h"
#include "core/state/note_provider.h"
#include "core/state/settings_provider.h"
#include "core/state/theme_provider.h"

namespace qb {

namespace {

// The store, created (starting its load) the first time it is asked for.
template <typename Store> Store &created(std::unique_ptr<Store> &store, StorageContext &context)
{
    if (!store)
        store = std::make_unique<Store>(context);
    return *store;
}

} // namespace

AppStores::AppStores(StorageContext &context) : m_context(context) {}

AppStores::~AppStores() = default;

ThemeProvider &AppStores::theme()
{
    return created(m_theme, m_context);
}

NoteProvider &AppStores::notes()
{
    return created(m_notes, m_context);
}

LocaleProvider &AppStores::locale()
{
    return created(m_locale, m_context);
}

SettingsProvider &AppStores::settings()
{
    return created(m_settings, m_context);
}

} // namespace qb
