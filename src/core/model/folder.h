#pragma once

#include "core/model/timestamp.h"

#include <QString>

#include <optional>

namespace qb {

inline constexpr quint32 defaultFolderColor = 0xFF5E6AD2;

// Fields of a new folder; id, name, orderIndex, iconName and colorValue are required.
struct FolderInit
{
    QString id{};
    QString name{};
    qint64 orderIndex = 0;
    QString iconName{};
    quint32 colorValue = defaultFolderColor;
    bool isDeleted = false;
    bool isProtected = false;
    std::optional<QString> password{};
    std::optional<Timestamp> createdAt{};
};

// One user folder. id and createdAt never change; the note store changes the other
// fields in place.
class Folder
{
public:
    explicit Folder(FolderInit init);

    const QString &id() const { return m_id; }
    const QString &name() const { return m_name; }
    qint64 orderIndex() const { return m_orderIndex; }
    const QString &iconName() const { return m_iconName; }
    quint32 colorValue() const { return m_colorValue; }
    bool isDeleted() const { return m_isDeleted; }
    bool isProtected() const { return m_isProtected; }
    // A password digest, or a plain password from an older file; none when not protected.
    const std::optional<QString> &password() const { return m_password; }
    const Timestamp &createdAt() const { return m_createdAt; }

    void setName(const QString &name) { m_name = name; }
    void setOrderIndex(qint64 orderIndex) { m_orderIndex = orderIndex; }
    void setIconName(const QString &iconName) { m_iconName = iconName; }
    void setColorValue(quint32 colorValue) { m_colorValue = colorValue; }
    void setDeleted(bool deleted) { m_isDeleted = deleted; }
    void setProtected(bool isProtected) { m_isProtected = isProtected; }
    void setPassword(const std::optional<QString> &password) { m_password = password; }

    // Icon-font glyph name drawn for iconName ("work" → "work_outline", …, any other
    // value → "folder_open"). Exact, case-sensitive comparison.
    QString iconData() const;
    static QString iconGlyphFor(const QString &iconName);

    friend bool operator==(const Folder &a, const Folder &b);

private:
    QString m_id;
    QString m_name;
    qint64 m_orderIndex = 0;
    QString m_iconName;
    quint32 m_colorValue = defaultFolderColor;
    bool m_isDeleted = false;
    bool m_isProtected = false;
    std::optional<QString> m_password;
    Timestamp m_createdAt;
};

} // namespace qb
