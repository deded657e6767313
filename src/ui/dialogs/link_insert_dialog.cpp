/*
 * Builds the link dialog on top of ThemedDialog: two labelled fields, three source buttons that
 * fill the target, and the Cancel and Insert buttons. The source buttons write into the target
 * field and fill the display text only when it is empty. submit turns both fields into Markdown
 * with linkMarkdown, stores it as the result and emits linkChosen before accepting. restyle
 * reapplies colours to the widgets the constructor creates, so it must run only after they exist.
 */
#include "ui/dialogs/link_insert_dialog.h"

#include "core/services/link_service.h"
#include "core/storage/file_dialogs.h"
#include "ui/theme/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qb {

namespace {

constexpr quint32 linkAccent = 0xFF5E6AD2;

} // namespace

LinkInsertDialog::LinkInsertDialog(ThemeProvider &theme, FileDialogs &dialogs, const QString &initialText,
                                   QWidget *parent)
    : ThemedDialog(theme, parent), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("linkInsertDialog"));
    setTitleText(QStringLiteral("Insert & Embed Link (リンク設定)"));
    QLabel *icon = icons::label(u"link_rounded", 20, this);
    QPalette iconPalette = icon->palette();
    iconPalette.setColor(QPalette::WindowText, QColor::fromRgba(linkAccent));
    icon->setPalette(iconPalette);
    titleRow()->insertWidget(0, icon);

    // Each caption is kept in m_labels so restyle can recolour it, and it becomes the field's
    // buddy so its mnemonic focuses the field.
    const auto addField = [this](const QString &label, const QString &hint, const QString &name) {
        auto *caption = new QLabel(label, this);
        m_labels.append(caption);
        auto *field = new QLineEdit(this);
        field->setObjectName(name);
        field->setPlaceholderText(hint);
        field->setAccessibleName(label);
        field->setMinimumWidth(dialogWidth - 48);
        caption->setBuddy(field);
        content()->addWidget(caption);
        content()->addWidget(field);
        return field;
    };
    m_text = addField(QStringLiteral("Link Display Text (表示する文字列)"),
                      QStringLiteral("e.g. Google Search / Project Docs / Work Folder"),
                      QStringLiteral("linkDisplayText"));
    m_text->setText(initialText);
    m_target = addField(QStringLiteral("Link Target (Web URL / File / Folder)"),
                        QStringLiteral("https://... or file:///C:/..."), QStringLiteral("linkTarget"));

    auto *sources = new QHBoxLayout;
    // Source buttons never auto-default, so Enter in a field does not press them. The icon name is
    // stored as a property because restyle redraws each icon in the accent colour.
    const auto addSource = [&](const QString &text, QStringView iconName, const QString &name, auto slot) {
        auto *button = new QPushButton(text, this);
        button->setObjectName(name);
        button->setProperty("qbIcon", iconName.toString());
        button->setAutoDefault(false);
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QPushButton::clicked, this, slot);
        sources->addWidget(button);
        m_sourceButtons.append(button);
    };
    addSource(QStringLiteral("Web URL"), u"language_rounded", QStringLiteral("linkWebUrl"),
              &LinkInsertDialog::useWebUrl);
    addSource(QStringLiteral("File (ファイル)"), u"insert_drive_file_rounded", QStringLiteral("linkPickFile"),
              &LinkInsertDialog::pickFile);
    addSource(QStringLiteral("Folder (フォルダ)"), u"folder_rounded", QStringLiteral("linkPickFolder"),
              &LinkInsertDialog::pickFolder);
    sources->addStretch(1);
    content()->addLayout(sources);

    m_cancel = addButton(QStringLiteral("linkCancel"));
    m_cancel->setText(QStringLiteral("Cancel"));
    m_insert = addButton(QStringLiteral("linkInsert"));
    m_insert->setText(QStringLiteral("Insert Link"));
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_insert, &QPushButton::clicked, this, &LinkInsertDialog::submit);

    // Runs last because restyle styles the fields, labels and buttons directly.
    restyle(this->theme());
    m_text->setFocus();
}

std::optional<QString> LinkInsertDialog::linkMarkdown(const QString &displayText, const QString &targetText)
{
    const QString label = displayText.trimmed();
    const QString target = targetText.trimmed();
    if (target.isEmpty())
        return std::nullopt;
    // Example: display "  " with target " docs/a.md " gives "[docs/a.md](docs/a.md)", and display
    // "Docs" gives "[Docs](docs/a.md)". Only an empty target makes this return nothing.
    return u'[' + (label.isEmpty() ? target : label) + QStringLiteral("](") + target + u')';
}

void LinkInsertDialog::submit()
{
    m_result = linkMarkdown(m_text->text(), m_target->text());
    // An empty target closes the dialog as rejected, with no result and no signal, rather than
    // keeping it open.
    if (!m_result) {
        reject();
        return;
    }
    Q_EMIT linkChosen(*m_result);
    accept();
}

void LinkInsertDialog::pickFile()
{
    // A cancelled pick leaves both fields unchanged.
    if (const std::optional<QString> path =
            m_dialogs.openFile(QStringLiteral("Select File to Link (リンクするファイルを選択)"), QString()))
        takePickedPath(*path);
}

void LinkInsertDialog::pickFolder()
{
    if (const std::optional<QString> path = m_dialogs.openFolder(
            QStringLiteral("Select Directory/Folder to Link (リンクするフォルダを選択)")))
        takePickedPath(*path);
}

void LinkInsertDialog::useWebUrl()
{
    if (!m_target->text().startsWith(QStringLiteral("http")))
        m_target->setText(QStringLiteral("https://"));
    m_target->setFocus();
}

void LinkInsertDialog::takePickedPath(const QString &path)
{
    // The target always takes the picked path as a file URI, replacing whatever was typed.
    m_target->setText(fileUriFromPath(path));
    if (m_text->text().isEmpty()) {
        // The name after the last separator; Windows paths may carry either kind.
        const qsizetype slash = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
        m_text->setText(path.mid(slash + 1));
    }
}

void LinkInsertDialog::restyle(const ThemeData &theme)
{
    ThemedDialog::restyle(theme);
    const QString field = fieldStyle(theme, QColor::fromRgba(linkAccent));
    m_text->setStyleSheet(field);
    m_target->setStyleSheet(field);
    for (QLabel *label : std::as_const(m_labels)) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, theme.textSecondary);
        label->setPalette(palette);
    }
    for (QPushButton *button : std::as_const(m_sourceButtons)) {
        // The icon is rebuilt from the stored name so it takes the accent colour on each restyle.
        button->setIcon(icons::icon(button->property("qbIcon").toString(), QColor::fromRgba(linkAccent), 14));
        button->setStyleSheet(secondaryButtonStyle(theme));
    }
    m_cancel->setStyleSheet(secondaryButtonStyle(theme));
    m_insert->setStyleSheet(filledButtonStyle(QColor::fromRgba(linkAccent)));
}

} // namespace qb
