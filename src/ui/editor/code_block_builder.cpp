#include "ui/editor/code_block_builder.h"

#include "ui/editor/preview_document.h"

#include <QFont>
#include <QTextCursor>
#include <QTextTable>

namespace qb {

namespace {

QColor boxBorder(const ThemeData &theme)
{
    return QColor::fromRgba(theme.dark ? 0xFF262831 : 0xFFE2E4EA);
}

QColor boxBackground(const ThemeData &theme)
{
    return QColor::fromRgba(theme.dark ? 0xFF1B1C22 : 0xFFF0F1F5);
}

QTextTableCellFormat headerCell()
{
    QTextTableCellFormat format;
    format.setTopPadding(6);
    format.setBottomPadding(6);
    format.setLeftPadding(12);
    format.setRightPadding(12);
    // The box draws the outline; the header strip has no lines of its own.
    format.setBorder(0);
    return format;
}

} // namespace

CodeBlockBuilder::CodeBlockBuilder(const ThemeData &theme, QString copyCodeText)
    : m_theme(theme), m_copyCodeText(std::move(copyCodeText))
{}

QString CodeBlockBuilder::languageLabel(const QString &info)
{
    const QString word = info.trimmed().section(u' ', 0, 0, QString::SectionSkipEmpty);
    return word.isEmpty() ? QStringLiteral("CODE") : word.toUpper();
}

QFont CodeBlockBuilder::codeFont(int pixelSize)
{
    QFont font;
    font.setFamilies(
        {QStringLiteral("Consolas"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(pixelSize);
    return font;
}

void CodeBlockBuilder::build(QTextCursor &cursor, const QString &code, const QString &info, int index) const
{
    const QColor border = boxBorder(m_theme);
    QTextTableFormat box;
    box.setBorder(1);
    box.setBorderBrush(border);
    box.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    box.setBorderCollapse(true);
    box.setCellSpacing(0);
    box.setCellPadding(0);
    box.setTopMargin(8);
    box.setBottomMargin(8);
    box.setBackground(boxBackground(m_theme));
    box.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    QTextTable *table = cursor.insertTable(2, 2, box);
    table->mergeCells(1, 0, 1, 2);

    QTextCharFormat labelFormat;
    QFont labelFont;
    labelFont.setPixelSize(11);
    labelFont.setBold(true);
    labelFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    labelFormat.setFont(labelFont);
    labelFormat.setForeground(m_theme.textSecondary);

    QTextTableCell labelCell = table->cellAt(0, 0);
    labelCell.setFormat(headerCell());
    QTextCursor label = labelCell.firstCursorPosition();
    label.insertText(QString(QChar::ObjectReplacementCharacter),
                     previewIconFormat(QStringLiteral("code_rounded"), m_theme.textSecondary, 14));
    label.insertText(QStringLiteral(" ") + languageLabel(info), labelFormat);

    QTextTableCell copyCell = table->cellAt(0, 1);
    copyCell.setFormat(headerCell());
    QTextCursor copy = copyCell.firstCursorPosition();
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    copy.setBlockFormat(right);
    const QString anchor = QStringLiteral("qb:copy:") + QString::number(index);
    QTextCharFormat icon = previewIconFormat(QStringLiteral("content_copy_rounded"), m_theme.primary, 14);
    icon.setAnchor(true);
    icon.setAnchorHref(anchor);
    copy.insertText(QString(QChar::ObjectReplacementCharacter), icon);
    QTextCharFormat copyText = labelFormat;
    copyText.setFontLetterSpacing(100);
    copyText.setFontLetterSpacingType(QFont::PercentageSpacing);
    copyText.setForeground(m_theme.primary);
    copyText.setAnchor(true);
    copyText.setAnchorHref(anchor);
    copy.insertText(QStringLiteral(" ") + m_copyCodeText, copyText);

    QTextTableCell body = table->cellAt(1, 0);
    QTextTableCellFormat bodyFormat;
    bodyFormat.setPadding(12);
    bodyFormat.setBorder(0);
    bodyFormat.setTopBorder(1);
    bodyFormat.setTopBorderBrush(border);
    bodyFormat.setTopBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    body.setFormat(bodyFormat);
    QTextCursor text = body.firstCursorPosition();
    QTextBlockFormat codeBlock;
    codeBlock.setNonBreakableLines(true);
    codeBlock.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    text.setBlockFormat(codeBlock);
    QTextCharFormat codeFormat;
    codeFormat.setFont(codeFont(13));
    codeFormat.setForeground(m_theme.dark ? QColor::fromRgba(0xFFE5E7EB) : QColor::fromRgba(0xFF1F2937));
    QString shown = code;
    if (shown.endsWith(u'\n'))
        shown.chop(1);
    text.insertText(shown, codeFormat);

    cursor = table->lastCursorPosition();
    cursor.movePosition(QTextCursor::NextBlock);
}

} // namespace qb
