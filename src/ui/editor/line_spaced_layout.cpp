#include "ui/editor/line_spaced_layout.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace qb {

LineSpacedLayout::LineSpacedLayout(QTextDocument *document, qreal lineHeight)
    : QPlainTextDocumentLayout(document), m_lineHeight(lineHeight)
{}

QRectF LineSpacedLayout::blockBoundingRect(const QTextBlock &block) const
{
    QRectF rect = QPlainTextDocumentLayout::blockBoundingRect(block);
    QTextLayout *layout = block.isValid() ? block.layout() : nullptr;
    if (!layout || layout->lineCount() == 0)
        return rect;
    // The plain layout puts the first line at the top; a spaced block has it lower.
    if (layout->lineAt(0).y() <= 0) {
        qreal y = 0;
        for (int i = 0; i < layout->lineCount(); ++i) {
            QTextLine line = layout->lineAt(i);
            const qreal step = std::max(line.height(), m_lineHeight);
            line.setPosition(QPointF(line.x(), y + (step - line.height()) / 2));
            y += step;
        }
        rect = QPlainTextDocumentLayout::blockBoundingRect(block);
    }
    // The space below the last line belongs to the block too.
    const QTextLine last = layout->lineAt(layout->lineCount() - 1);
    const qreal bottom = last.y() + (last.height() + std::max(last.height(), m_lineHeight)) / 2;
    rect.setHeight(
        std::max(rect.height(), bottom + (block.next().isValid() ? 0 : document()->documentMargin())));
    return rect;
}

} // namespace qb
