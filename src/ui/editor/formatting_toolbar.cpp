/*
 * Builds edit mode's formatting row from left to right: three inline wrappers, a separator, four
 * line prefixes, a separator, and then the link and image buttons, with a stretch at the end. Each
 * formatting button captures its own prefix and suffix and passes them to the editor's
 * insertMarkdownFormatting. The link and image buttons connect straight to editor slots. The
 * constructor keeps only the accent buttons and separators in lists, so that applyTheme can
 * recolour them later.
 */
#include "ui/editor/formatting_toolbar.h"

#include "ui/components/tessel_icon_button.h"
#include "ui/editor/note_editor_body.h"

#include <QFrame>
#include <QHBoxLayout>

namespace qb {

namespace {

constexpr int iconSize = 18;

// Plain UTF-16 literal pointers let the action tables be constexpr statics. In the tables, line
// actions have an empty suffix.
struct ToolbarAction
{
    const char16_t *name;
    const char16_t *glyph;
    const char16_t *tooltip;
    const char16_t *prefix;
    const char16_t *suffix;
};

} // namespace

FormattingToolbar::FormattingToolbar(ThemeProvider &theme, NoteEditorBody &editor, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("formattingToolbar"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 2, 24, 2);
    layout->setSpacing(2);

    const auto addSeparator = [&] {
        auto *separator = new QFrame(this);
        // The separator shows its Window palette colour only with auto-fill on; applyTheme sets
        // that colour.
        separator->setFixedSize(1, 18);
        separator->setAutoFillBackground(true);
        m_separators.append(separator);
        layout->addSpacing(6);
        layout->addWidget(separator, 0, Qt::AlignVCenter);
        layout->addSpacing(6);
    };
    const auto addButton = [&](const char16_t *name, const char16_t *glyph, const char16_t *tooltip) {
        // Every button gets the same 18-pixel icon; its colour is set only for the two accent
        // buttons.
        auto *button = new TesselIconButton(theme, QString::fromUtf16(glyph), iconSize, this);
        button->setObjectName(QString::fromUtf16(name));
        button->setToolTipText(QString::fromUtf16(tooltip));
        layout->addWidget(button);
        return button;
    };

    static constexpr ToolbarAction inlineActions[] = {
        {u"boldButton", u"format_bold_rounded", u"Bold (Ctrl+B)", u"**", u"**"},
        {u"italicButton", u"format_italic_rounded", u"Italic (Ctrl+I)", u"*", u"*"},
        {u"codeButton", u"code_rounded", u"Code (Ctrl+Shift+C)", u"`", u"`"},
    };
    static constexpr ToolbarAction lineActions[] = {
        {u"headerButton", u"title_rounded", u"Header (#)", u"# ", u""},
        {u"listButton", u"format_list_bulleted_rounded", u"List (-)", u"- ", u""},
        {u"taskListButton", u"check_box_outlined", u"Task List (- [ ])", u"- [ ] ", u""},
        {u"quoteButton", u"format_quote_rounded", u"Quote (>)", u"> ", u""},
    };
    const auto addFormatting = [&](const ToolbarAction &action) {
        TesselIconButton *button = addButton(action.name, action.glyph, action.tooltip);
        const QString prefix = QString::fromUtf16(action.prefix);
        const QString suffix = QString::fromUtf16(action.suffix);
        // With the editor as context, the connection ends when the editor is destroyed. The prefix
        // and suffix are captured by value, so each button keeps its own pair.
        connect(button, &TesselIconButton::clicked, &editor,
                [&editor, prefix, suffix] { editor.insertMarkdownFormatting(prefix, suffix); });
    };
    for (const ToolbarAction &action : inlineActions)
        addFormatting(action);
    addSeparator();
    for (const ToolbarAction &action : lineActions)
        addFormatting(action);
    addSeparator();
    TesselIconButton *link =
        addButton(u"linkButton", u"add_link_rounded", u"Insert / Embed Link (Web/File/Folder)");
    connect(link, &TesselIconButton::clicked, &editor, &NoteEditorBody::insertLink);
    TesselIconButton *image =
        addButton(u"imageButton", u"add_photo_alternate_outlined", u"Insert Screenshot / Image");
    connect(image, &TesselIconButton::clicked, &editor, &NoteEditorBody::insertImage);
    // Only these two buttons take the theme's primary colour; the other buttons are left out of
    // applyTheme.
    m_accentButtons = {link, image};
    // The stretch keeps all buttons packed against the left margin.
    layout->addStretch();
}

void FormattingToolbar::applyTheme(const ThemeData &theme)
{
    for (TesselIconButton *button : std::as_const(m_accentButtons))
        button->setColor(theme.primary);
    for (QFrame *separator : std::as_const(m_separators)) {
        QPalette palette = separator->palette();
        palette.setColor(QPalette::Window, theme.divider);
        separator->setPalette(palette);
    }
}

} // namespace qb
