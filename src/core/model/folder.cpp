/*
 * Builds folders from an init record, maps an icon name to a glyph name, and compares folders
 * field by field. The constructor moves the strings out of the init value. When no creation time
 * is given, it uses the current time.
 */
#include "core/model/folder.h"

namespace qb {

Folder::Folder(FolderInit init)
    : m_id(std::move(init.id)), m_name(std::move(init.name)), m_orderIndex(init.orderIndex),
      m_iconName(std::move(init.iconName)), m_colorValue(init.colorValue), m_isDeleted(init.isDeleted),
      m_isProtected(init.isProtected), m_password(std::move(init.password)),
      m_createdAt(init.createdAt ? *init.createdAt : Timestamp::now())
{}

QString Folder::iconData() const
{
    return iconGlyphFor(m_iconName);
}

QString Folder::iconGlyphFor(const QString &iconName)
{
    struct Entry
    {
        QLatin1StringView name;
        QLatin1StringView glyph;
    };
    static constexpr Entry table[] = {
        {QLatin1StringView("work"), QLatin1StringView("work_outline")},
        {QLatin1StringView("personal"), QLatin1StringView("person_outline")},
        {QLatin1StringView("code"), QLatin1StringView("code")},
        {QLatin1StringView("book"), QLatin1StringView("menu_book")},
        {QLatin1StringView("star"), QLatin1StringView("star_outline")},
        {QLatin1StringView("rocket"), QLatin1StringView("rocket_launch")},
        {QLatin1StringView("idea"), QLatin1StringView("lightbulb_outline")},
    };
    // This is a linear scan where the first exact match wins, so an empty or differently cased
    // name gets the fallback.
    for (const Entry &entry : table) {
        if (iconName == entry.name)
            return entry.glyph;
    }
    return QStringLiteral("folder_open");
}

bool operator==(const Folder &a, const Folder &b)
{
    // Creation times must pass both isIdentical and ==, so equal instants that fail isIdentical
    // make the folders unequal.
    return a.m_id == b.m_id && a.m_name == b.m_name && a.m_orderIndex == b.m_orderIndex &&
           a.m_iconName == b.m_iconName && a.m_colorValue == b.m_colorValue &&
           a.m_isDeleted == b.m_isDeleted && a.m_isProtected == b.m_isProtected &&
           a.m_password == b.m_password && a.m_createdAt.isIdentical(b.m_createdAt) &&
           a.m_createdAt == b.m_createdAt;
}

} // namespace qb
