/*
 * Builds a code block out of plain text blocks instead of a frame: one header block with a code
 * icon, the language label and a copy link, one blank spacer line, one block per line of code, and
 * a small closing block. Each block is tagged through previewCodePartProperty as header, line or
 * last, so it can be told apart from the surrounding text. The copy icon and text share an anchor
 * built from the block index, and placeCopyButton moves them to the right edge through a right tab
 * stop that acts on the tab after the label.
 */
#include "ui/editor/code_block_builder.h"

#include "ui/editor/preview_document.h"

#include <QFont>
#include <QTextCursor>
#include <QTextOption>

namespace qb {

CodeBlockBuilder::CodeBlockBuilder(const ThemeData &theme, QString copyCodeText)
    : m_theme(theme), m_copyCodeText(std::move(copyCodeText))
{}

QString CodeBlockBuilder::languageLabel(const QString &info)
{
    // Trimmed, then the first space-separated word: info "  js linenums" gives "js", shown as
    // "JS", and blank info gives "CODE".
    const QString word = info.trimmed().section(u' ', 0, 0, QString::SectionSkipEmpty);
    return word.isEmpty() ? QStringLiteral("CODE") : word.toUpper();
}

QFont CodeBlockBuilder::codeFont(int pixelSize)
{
    QFont font;
    // The families are tried in order, and the Monospace style hint covers a system that has none
    // of them.
    font.setFamilies(
        {QStringLiteral("Consolas"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(pixelSize);
    return font;
}

void CodeBlockBuilder::placeCopyButton(QTextBlockFormat &header, qreal textWidth)
{
    // A single right tab one pixel inside textWidth: for textWidth 600 the stop is at 599, and max
    // clamps any width below 1 to a stop at 0.
    header.setTabPositions({QTextOption::Tab(std::max<qreal>(0, textWidth - 1), QTextOption::RightTab)});
}

void CodeBlockBuilder::build(QTextCursor &cursor, const QTextBlockFormat &base, const QString &code,
                             const QString &info, int index) const
{
    QTextBlockFormat header = base;
    // The left margin adds to base's, so a code block inside an indented context keeps that
    // indent; the right margin replaces base's.
    header.setLeftMargin(base.leftMargin() + padding);
    header.setRightMargin(padding);
    // The padding sits in the margins: extra line height would all go below the label.
    header.setTopMargin(8 + headerPadding);
    header.setBottomMargin(headerPadding);
    // Non-breakable lines keep both the header and the code lines from wrapping.
    header.setNonBreakableLines(true);
    header.setProperty(previewCodePartProperty, previewCodeHeader);
    cursor.setBlockFormat(header);

    QTextCharFormat labelFormat;
    QFont labelFont;
    labelFont.setPixelSize(11);
    labelFont.setBold(true);
    labelFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    labelFormat.setFont(labelFont);
    labelFormat.setForeground(m_theme.textSecondary);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter),
                      previewIconFormat(QStringLiteral("code_rounded"), m_theme.textSecondary, 14));
    // The tab at the end of the label is what moves the copy icon and text to placeCopyButton's
    // right tab stop.
    cursor.insertText(QStringLiteral(" ") + languageLabel(info) + u'\t', labelFormat);

    // Both the icon and the text link to the same href, so clicking either one refers to the same
    // block; index 3 gives "qb:copy:3".
    const QString anchor = QStringLiteral("qb:copy:") + QString::number(index);
    QTextCharFormat icon = previewIconFormat(QStringLiteral("content_copy_rounded"), m_theme.primary, 14);
    icon.setAnchor(true);
    icon.setAnchorHref(anchor);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), icon);
    QTextCharFormat copyText = labelFormat;
    // The label format's absolute letter spacing is replaced with 100 percent, so the copy text is
    // not spread out like the label it was copied from.
    copyText.setFontLetterSpacing(100);
    copyText.setFontLetterSpacingType(QFont::PercentageSpacing);
    copyText.setForeground(m_theme.primary);
    copyText.setAnchor(true);
    copyText.setAnchorHref(anchor);
    cursor.insertText(QStringLiteral(" ") + m_copyCodeText, copyText);

    // Code lines start from the header format, so they keep its margins, but they drop its
    // vertical padding and its tab stop.
    QTextBlockFormat line = header;
    line.setTopMargin(0);
    line.setBottomMargin(0);
    line.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    line.clearProperty(QTextFormat::TabPositions);
    line.setProperty(previewCodePartProperty, previewCodeLine);
    QTextCharFormat codeFormat;
    codeFormat.setFont(codeFont(13));
    codeFormat.setForeground(m_theme.dark ? QColor::fromRgba(0xFFE5E7EB) : QColor::fromRgba(0xFF1F2937));
    // Only one trailing newline is dropped, so code "a\n" shows one line, while "a\n\n" still ends
    // with a blank line.
    QString shown = code;
    if (shown.endsWith(u'\n'))
        shown.chop(1);
    // A blank first and last line pad the code inside the box.
    cursor.insertBlock(line, codeFormat);
    // Every piece of the split becomes its own block; empty code still yields one empty line.
    for (const QString &text : shown.split(u'\n')) {
        cursor.insertBlock(line, codeFormat);
        cursor.insertText(text, codeFormat);
    }
    QTextBlockFormat last = line;
    last.setBottomMargin(8);
    last.setProperty(previewCodePartProperty, previewCodeLast);
    QTextCharFormat small = codeFormat;
    // The closing block uses a 6 px font, so it adds little height beyond its 8 px bottom margin;
    // the cursor is left in this block.
    small.setFont(codeFont(6));
    cursor.insertBlock(last, small);
}

} // namespace qb
