#pragma once

#include <QPlainTextDocumentLayout>

namespace qb {

// The plain-text layout with lines spaced at a multiple of the font's pixel size, the
// extra space split above and below each line (the plain layout itself ignores block line
// heights). Lines are placed when a block's geometry is first asked for after layout.
class LineSpacedLayout : public QPlainTextDocumentLayout
{
    Q_OBJECT

public:
    LineSpacedLayout(QTextDocument *document, qreal lineHeight);

    QRectF blockBoundingRect(const QTextBlock &block) const override;

private:
    qreal m_lineHeight;
};

} // namespace qb
