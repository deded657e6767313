/*
 * Turns a note's Markdown into a QTextDocument for the preview, a few top-level blocks per call.
 * PreviewBuilder parses the text into a markdown tree and owns a Builder, which walks the tree
 * with one cmark iterator and writes through one QTextCursor. While it walks, the Builder keeps
 * stacks of character formats, lists, items and open quotes. It records what the preview must act
 * on later: link URLs, image paths, task states and lines, and code literals, which anchors such
 * as "qb:link:N" and "qb:task:N" index by position. PreviewObjectPainter sizes and draws the
 * inline icon and image objects from the properties set here and from the shared PreviewImages.
 */
#include "ui/editor/preview_document.h"

#include "core/markdown/markdown_tree.h"
#include "core/services/link_service.h"
#include "ui/editor/code_block_builder.h"
#include "ui/theme/icons.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace qb {

namespace {

// Keys for custom properties on character formats, placed above QTextFormat::UserProperty. The
// builder writes them into formats and PreviewObjectPainter reads them back, so both sides must
// use the same keys.
enum PreviewProperty
{
    iconNameProperty = QTextFormat::UserProperty + 1,
    iconColorProperty,
    iconSizeProperty,
    imagePathProperty,
    taskNumberProperty,
};

// Indentation stops growing past this depth, so hostile nesting stays readable and cheap.
constexpr int maxIndentDepth = 8;
// A paragraph longer than this is cut with an ellipsis: laying out megabytes of one line
// would stall the interface.
constexpr qsizetype maxBlockText = 100'000;
// Vertical gap above and below a picture. intrinsicSize adds twice this to the picture's height,
// and drawObject takes it off again before drawing.
constexpr int imageSpacing = 8;
constexpr int imageRadius = 8;
// taskBoxWidth is the task box size plus 2, the same width intrinsicSize gives an icon object. The
// hanging indent of a task item therefore matches the box it draws (18 + 2 = 20 pixels, plus one
// space).
constexpr int taskBoxSize = 18;
constexpr int tableCellPadding = 8;
constexpr int taskBoxWidth = taskBoxSize + 2;

// The palette values are written as ARGB numbers with alpha in the top byte, which is how
// QColor::fromRgba reads them.
QColor rgba(quint32 value)
{
    return QColor::fromRgba(value);
}

} // namespace

// Two fixed sets, chosen only by theme.dark. Both are brace-initialised in PreviewPalette's field
// order, so reordering that struct changes which colour each element gets.
PreviewPalette previewPalette(const ThemeData &theme)
{
    if (theme.dark)
        return {rgba(0xFFE5E7EB), rgba(0xFFF3F4F6), rgba(0xFF1B1C22), rgba(0xFF9CA3AF),
                rgba(0xFF9CA3AF), rgba(0xFF8E96A4), rgba(0xFF6B7280), rgba(0xFF262831)};
    return {rgba(0xFF1F2937), rgba(0xFF111827), rgba(0xFFF0F1F5), rgba(0xFF4B5563),
            rgba(0xFF4B5563), rgba(0xFF5A6270), rgba(0xFF9CA3AF), rgba(0xFFE2E4EA)};
}

namespace {

// Node types that come from the GFM extensions. cmark core has no fixed enum values for them, so
// they are recognised by their type name.
enum class Kind
{
    other,
    table,
    tableRow,
    tableCell,
    strikethrough,
};

// The function-local static cache is shared by every Builder and maps cmark's numeric type to a
// Kind. Each type name is compared only once. For example, the first "table_header" node stores
// Kind::tableRow under its type id, and later header rows skip the string compares. Core types
// also land here, as Kind::other.
Kind kindOf(cmark_node *node)
{
    static QHash<int, Kind> kinds;
    const int type = cmark_node_get_type(node);
    const auto found = kinds.constFind(type);
    if (found != kinds.constEnd())
        return *found;
    const QByteArray name(cmark_node_get_type_string(node));
    Kind kind = Kind::other;
    if (name == "table")
        kind = Kind::table;
    else if (name == "table_row" || name == "table_header")
        kind = Kind::tableRow;
    else if (name == "table_cell")
        kind = Kind::tableCell;
    else if (name == "strikethrough")
        kind = Kind::strikethrough;
    kinds.insert(type, kind);
    return kind;
}

QString literal(cmark_node *node)
{
    // cmark hands out UTF-8 literals; a null literal gives an empty QString.
    return QString::fromUtf8(cmark_node_get_literal(node));
}

// All text inside node (an image's alternative text).
QString plainTextOf(cmark_node *node)
{
    // Walks node's subtree with its own iterator and uses only enter events. Text and inline code
    // add their literals, and soft and hard breaks each add one space. For example, "a *b*"
    // followed by a newline and "c" yields "a b c". Table measurement uses it as well as image alt
    // text.
    QString text;
    cmark_iter *iter = cmark_iter_new(node);
    for (cmark_event_type event; (event = cmark_iter_next(iter)) != CMARK_EVENT_DONE;) {
        cmark_node *current = cmark_iter_get_node(iter);
        if (event != CMARK_EVENT_ENTER)
            continue;
        const cmark_node_type type = cmark_node_get_type(current);
        if (type == CMARK_NODE_TEXT || type == CMARK_NODE_CODE)
            text += literal(current);
        else if (type == CMARK_NODE_SOFTBREAK || type == CMARK_NODE_LINEBREAK)
            text += u' ';
    }
    // The iterator is owned here and must be freed on every path.
    cmark_iter_free(iter);
    return text;
}

// A task box's icon, and its colour of the two given.
std::pair<QString, QColor> taskBoxLook(bool checked, const QColor &ticked, const QColor &unticked)
{
    // Shared by the builder and the painter, so a task box drawn with an overridden state looks
    // exactly like one built in that state.
    if (checked)
        return {QStringLiteral("check_box_rounded"), ticked};
    return {QStringLiteral("check_box_outline_blank_rounded"), unticked};
}

// Task box number `number`, ticked or not.
QTextCharFormat previewTaskBoxFormat(const ThemeData &theme, int number, bool checked)
{
    // The anchor "qb:task:N" lets a click name the box by its position among all task boxes.
    // taskNumberProperty lets drawObject look up a newer state for the same box.
    const auto [icon, color] = taskBoxLook(checked, theme.primary, previewPalette(theme).taskOff);
    QTextCharFormat box = previewIconFormat(icon, color, taskBoxSize);
    box.setAnchor(true);
    box.setAnchorHref(QStringLiteral("qb:task:") + QString::number(number));
    box.setProperty(taskNumberProperty, number);
    return box;
}

// One render pass over one tree. Its stacks must stay balanced: every push in enter has a pop in
// exit for the same node type.
class Builder
{
public:
    Builder(QTextDocument &document, const ThemeData &theme, const PreviewImages &images,
            const QString &copyCodeText)
        : m_document(document), m_cursor(&document), m_theme(theme), m_palette(previewPalette(theme)),
          m_images(images), m_codeBlocks(theme, copyCodeText)
    {
        // The base format keeps m_formats from ever being empty, because pop never removes the
        // last entry.
        QTextCharFormat base;
        base.setForeground(m_palette.paragraph);
        m_formats.append(base);
        // The width of a space is needed for the hanging indent of task items.
        m_spaceWidth = advance(QStringLiteral(" "));
    }

    ~Builder()
    {
        // The iterator exists only once buildSome has run.
        if (m_iter)
            cmark_iter_free(m_iter);
    }
    Q_DISABLE_COPY_MOVE(Builder)

    // Renders up to `blocks` more top-level blocks of root; true once all of it is in.
    bool buildSome(cmark_node *root, int blocks)
    {
        // Created lazily on the first call, so every later call must pass the same root.
        if (!m_iter)
            m_iter = cmark_iter_new(root);
        // The iterator already stands on the block a previous slice stopped before.
        if (cmark_node *resume = std::exchange(m_resume, nullptr)) {
            // In the previous call the iterator already returned this block's enter event, but the
            // block was not rendered. It is rendered now and counts against this call's budget.
            enter(m_iter, resume);
            --blocks;
        }
        for (cmark_event_type event; (event = cmark_iter_next(m_iter)) != CMARK_EVENT_DONE;) {
            cmark_node *node = cmark_iter_get_node(m_iter);
            // blocks-- compares the old value and is evaluated only for children of root. For
            // example, with blocks = 2 and five top-level blocks, blocks 1 and 2 pass (2 then 1),
            // and block 3 meets 0 <= 0, so it is remembered and the call returns false. The next
            // call with 2 renders 3 and 4 and stops before 5.
            if (event == CMARK_EVENT_ENTER && cmark_node_parent(node) == root && blocks-- <= 0) {
                m_resume = node;
                return false;
            }
            if (event == CMARK_EVENT_ENTER)
                enter(m_iter, node);
            else
                exit(node);
        }
        return true;
    }

    const PreviewTargets &targets() const { return m_targets; }
    PreviewTargets &targets() { return m_targets; }

private:
    // One level per open list, innermost last.
    struct ListLevel
    {
        bool ordered = false;
        bool tight = true;
        // Numbering always starts at 1 and counts up as items are entered.
        int next = 1; // the number of the next item of an ordered list
    };
    // One entry per open list item, innermost last.
    struct Item
    {
        bool task = false;
        bool checked = false;
        int line = 0;         // of its marker in the Markdown, from 0
        bool started = false; // its first block is drawn
        QString marker;       // "•", "3." …
    };

    // Clamped to maxIndentDepth so deep nesting never indents past eight levels.
    int listDepth() const { return int(std::min<qsizetype>(m_lists.size(), maxIndentDepth)); }

    // Every block gets a 160% line height. Each open quote adds 16 pixels of left margin, up to
    // eight, and list depth becomes the indent level. For example, a paragraph in two quotes and
    // one list gets a 32-pixel left margin and indent 1.
    QTextBlockFormat blockFormat(int bottomMargin = 8) const
    {
        QTextBlockFormat format;
        format.setLineHeight(160, QTextBlockFormat::ProportionalHeight);
        format.setBottomMargin(bottomMargin);
        const int quoteIndent = std::min(int(m_quotes.size()), maxIndentDepth);
        if (quoteIndent > 0) {
            format.setLeftMargin(quoteIndent * 16);
        }
        format.setIndent(listDepth());
        return format;
    }

    QTextCharFormat current() const { return m_formats.constLast(); }

    // m_fresh means the cursor's block is still empty and unclaimed, like the document's first
    // block. That block is reformatted instead of a new one being inserted, so the preview does
    // not open with an empty line. The quote numbers travel on the block for the painter, cut to
    // eight. The per-block text budget restarts here.
    void startBlock(QTextBlockFormat format, const QTextCharFormat &charFormat)
    {
        if (!m_quotes.isEmpty())
            format.setProperty(previewQuotesProperty, m_quotes.mid(0, maxIndentDepth));
        if (m_fresh) {
            m_cursor.setBlockFormat(format);
            m_cursor.setBlockCharFormat(charFormat);
        } else {
            m_cursor.insertBlock(format, charFormat);
        }
        m_fresh = false;
        m_blockText = 0;
    }

    void ensureEmptyBlock()
    {
        if (!m_fresh)
            startBlock(blockFormat(0), QTextCharFormat());
        m_fresh = true;
    }

    // A paragraph, list item or task item; the first block of an item carries its marker.
    void startParagraph()
    {
        // Outside items the bottom margin is 8. Inside an item it is 2 for a tight list and 8 for
        // a loose one.
        Item *item = m_items.isEmpty() ? nullptr : &m_items.last();
        const bool tight = !m_lists.isEmpty() && m_lists.last().tight;
        QTextBlockFormat format = blockFormat(m_items.isEmpty() ? 8 : (tight ? 2 : 8));
        QTextCharFormat markerFormat = current();
        markerFormat.setForeground(m_palette.bullet);
        // Only the first block of an item carries its marker; later paragraphs of the same item
        // start as plain blocks.
        if (!item || item->started) {
            startBlock(format, current());
            return;
        }
        item->started = true;
        // The marker hangs left of the item's text, so wrapped lines align with the text.
        // Markers are text rather than QTextList: lists make every later insertion slower.
        const QString marker = item->task ? QString() : item->marker + QChar(0x2002);
        // The negative text indent equals the marker's width. For example, if "3." plus an en
        // space measures 20 pixels, the first line starts 20 pixels left of the text, so wrapped
        // lines align with the text. A task box hangs by 20 pixels plus one space.
        const qreal hanging = item->task ? taskBoxWidth + m_spaceWidth : advance(marker);
        format.setTextIndent(-hanging);
        startBlock(format, markerFormat);
        if (item->task)
            insertTaskBox(item->checked, item->line);
        else
            m_cursor.insertText(marker, markerFormat);
    }

    // Widths are cached per string in the document's default font, so they stay valid only while
    // that font is unchanged during the build.
    qreal advance(const QString &text)
    {
        const auto found = m_advances.constFind(text);
        if (found != m_advances.constEnd())
            return *found;
        const qreal width = QFontMetricsF(m_document.defaultFont()).horizontalAdvance(text);
        m_advances.insert(text, width);
        return width;
    }

    void insertTaskBox(bool checked, int line)
    {
        // taskChecked, taskLines and the running tasks counter advance together. Entry N of each
        // list therefore belongs to the box whose anchor is "qb:task:N".
        m_targets.taskChecked.append(checked);
        m_targets.taskLines.append(line);
        // The object replacement character is drawn by the handler registered for the format's
        // object type. The following space uses the surrounding format, so text after the box is
        // not styled as an object.
        m_cursor.insertText(QString(QChar::ObjectReplacementCharacter),
                            previewTaskBoxFormat(m_theme, m_targets.tasks++, checked));
        m_cursor.insertText(QStringLiteral(" "), current());
    }

    void insertText(const QString &text, const QTextCharFormat &format)
    {
        // Each block accepts at most maxBlockText characters. For example, with 99,990 already in
        // the block, a 20-character run keeps its first 10 plus an ellipsis. The count is then set
        // to the cap, so later runs of that block are dropped until startBlock resets it.
        if (m_blockText >= maxBlockText)
            return;
        if (m_blockText + text.size() > maxBlockText) {
            m_cursor.insertText(text.left(maxBlockText - m_blockText) + QChar(0x2026), format);
            m_blockText = maxBlockText;
            return;
        }
        m_blockText += text.size();
        m_cursor.insertText(text, format);
    }

    // The new format starts from the innermost one, so nested styles add up: strong text inside
    // emphasis is both bold and italic.
    void push(const std::function<void(QTextCharFormat &)> &change)
    {
        QTextCharFormat format = current();
        change(format);
        m_formats.append(format);
    }

    void pop()
    {
        if (m_formats.size() > 1)
            m_formats.removeLast();
    }

    void startHeading(int level)
    {
        // Sizes are indexed by the level clamped to 1–6; for example, level 2 gets 18 pixels.
        // Levels 1 and 2 get the larger top margin of 12.
        static constexpr int sizes[] = {22, 18, 16, 14, 14, 14};
        QTextBlockFormat format = blockFormat(6);
        format.setTopMargin(level <= 2 ? 12 : 8);
        format.setLineHeight(130, QTextBlockFormat::ProportionalHeight);
        format.setHeadingLevel(level);
        QTextCharFormat heading = current();
        heading.setForeground(m_palette.heading);
        heading.setFontWeight(QFont::Bold);
        QFont font = heading.font();
        font.setPixelSize(sizes[std::clamp(level, 1, 6) - 1]);
        heading.setFont(font, QTextCharFormat::FontPropertiesSpecifiedOnly);
        // The heading format is pushed onto the stack so its inline text inherits it; exit of the
        // heading pops it.
        m_formats.append(heading);
        startBlock(format, heading);
    }

    // Tables are rows of tab-aligned blocks, their grid painted by the preview: a
    // document with hundreds of table frames makes every later insertion slower.
    void startTable(cmark_node *node)
    {
        // At least one column is assumed, and any cells beyond the column count are ignored while
        // measuring.
        const int columns = std::max<int>(1, cmark_gfm_extensions_get_table_columns(node));
        const uint8_t *alignments = cmark_gfm_extensions_get_table_alignments(node);
        QList<qreal> widths(columns, 0);
        QFont bold = m_document.defaultFont();
        bold.setBold(true);
        const QFontMetricsF metrics(bold);
        // Cells are measured in bold, so header cells fit. Each column is as wide as its widest
        // cell text.
        for (cmark_node *row = cmark_node_first_child(node); row; row = cmark_node_next(row)) {
            int column = 0;
            for (cmark_node *cell = cmark_node_first_child(row); cell && column < columns;
                 cell = cmark_node_next(cell), ++column)
                widths[column] = std::max(widths[column], metrics.horizontalAdvance(plainTextOf(cell)));
        }
        m_tableTabs.clear();
        QVariantList edges{0.0};
        qreal left = 0;
        for (int column = 0; column < columns; ++column) {
            // Each column is its text width plus padding on both sides plus 8. For example,
            // measured widths 40 and 60 give columns of 72 and 92, edges [0, 72, 164], and
            // left-aligned tab stops at 8 and 80.
            const qreal width = widths[column] + 2 * tableCellPadding + 8;
            // cmark gives 'r' or 'c' for right or centre alignment. Anything else, or no alignment
            // array at all, means left.
            const char alignment = alignments ? char(alignments[column]) : '\0';
            if (alignment == 'r')
                m_tableTabs.append(QTextOption::Tab(left + width - tableCellPadding, QTextOption::RightTab));
            else if (alignment == 'c')
                m_tableTabs.append(QTextOption::Tab(left + width / 2, QTextOption::CenterTab));
            else
                m_tableTabs.append(QTextOption::Tab(left + tableCellPadding, QTextOption::LeftTab));
            left += width;
            edges.append(left);
        }
        // The running edges go onto every row block so the preview can paint the grid lines.
        m_tableEdges = edges;
        m_inTable = true;
        m_tableRow = 0;
    }

    void endTable()
    {
        m_inTable = false;
        // Space below the grid.
        QTextBlockFormat last = m_cursor.blockFormat();
        // The cursor still stands in the table's last row, so the margin goes below the grid.
        last.setBottomMargin(12);
        m_cursor.setBlockFormat(last);
    }

    void startRow(cmark_node *node)
    {
        // Rows arriving outside a started table add no block.
        if (!m_inTable)
            return;
        QTextBlockFormat row = blockFormat(0);
        row.setLineHeight(200, QTextBlockFormat::ProportionalHeight);
        // Unbreakable lines keep a row on one line, so its tab stops stay in their columns.
        row.setNonBreakableLines(true);
        row.setTabPositions(m_tableTabs);
        row.setProperty(previewTableRowProperty, m_tableEdges);
        // The grid reaches half the spare line height above the first row's text.
        row.setTopMargin(m_tableRow++ == 0 ? 14 : 0);
        startBlock(row, current());
        // Read per row, so startCell bolds only the cells of the header row.
        m_headerRow = cmark_gfm_extensions_get_table_row_is_header(node);
    }

    void startCell()
    {
        QTextCharFormat cell = current();
        if (m_headerRow)
            cell.setFontWeight(QFont::Bold);
        // The cell format is pushed even outside a table, because exit pops it for every cell.
        m_formats.append(cell);
        if (m_inTable)
            insertText(QStringLiteral("\t"), cell);
    }

    void insertImage(cmark_node *node)
    {
        const QString url = QString::fromUtf8(cmark_node_get_url(node));
        const QString path = previewImagePath(url);
        // The image's number is its index in targets.images and appears in its anchor, whether it
        // is drawn as a picture or as a placeholder.
        const int number = int(m_targets.images.size());
        m_targets.images.append(path);
        const QString anchor = QStringLiteral("qb:image:") + QString::number(number);
        if (m_images.loaded.contains(path)) {
            // A proportional line height would add over half the picture's height below it;
            // the text lines of the paragraph keep their spacing.
            QTextBlockFormat block = m_cursor.blockFormat();
            // A 160% proportional height is replaced by a fixed extra distance based on one text
            // line. For example, with a 20-pixel line, 20 × 60 / 100 gives 12 pixels, instead of
            // 60% of the picture's height.
            if (block.lineHeightType() == QTextBlockFormat::ProportionalHeight && block.lineHeight() > 100) {
                const qreal textLine = std::ceil(QFontMetricsF(m_document.defaultFont()).height());
                block.setLineHeight(textLine * (block.lineHeight() - 100) / 100,
                                    QTextBlockFormat::LineDistanceHeight);
                m_cursor.setBlockFormat(block);
            }
            QTextCharFormat image;
            image.setObjectType(previewImageObject);
            image.setProperty(imagePathProperty, path);
            image.setAnchor(true);
            image.setAnchorHref(anchor);
            image.setToolTip(path);
            m_cursor.insertText(QString(QChar::ObjectReplacementCharacter), image);
            return;
        }
        // A URL counts as local if it has no colon, uses the file: scheme, or starts with a drive
        // letter and a colon, as in "C:\a.png". Other URLs are never queued for loading.
        const bool local = !url.contains(u':') || url.startsWith(u"file:", Qt::CaseInsensitive) ||
                           (url.size() > 2 && url[1] == u':' && url[0].isLetter());
        // A path is queued once per batch, and never once it has failed.
        if (local && !m_images.failed.contains(path) && !m_targets.pendingImages.contains(path))
            m_targets.pendingImages.append(path);
        const QString title = QString::fromUtf8(cmark_node_get_title(node));
        const QString alt = plainTextOf(node);
        // The placeholder names the image by its title, else its alt text, else its path. It keeps
        // the anchor, so a click still reaches the image.
        const QString name = !title.isEmpty() ? title : (!alt.isEmpty() ? alt : path);
        QTextCharFormat placeholder = current();
        placeholder.setForeground(m_theme.primary);
        QFont font = placeholder.font();
        font.setPixelSize(13);
        placeholder.setFont(font, QTextCharFormat::FontPropertiesSpecifiedOnly);
        placeholder.setAnchor(true);
        placeholder.setAnchorHref(anchor);
        insertText(QStringLiteral("📷 [Image: ") + name + QStringLiteral("] (Click to view/process)"),
                   placeholder);
    }

    void enter(cmark_iter *iter, cmark_node *node)
    {
        // Core node types are handled in this switch. Extension nodes fall through to the Kind
        // switch below.
        switch (cmark_node_get_type(node)) {
        case CMARK_NODE_DOCUMENT:
            return;
        case CMARK_NODE_BLOCK_QUOTE:
            // Every quote gets a new number from a running counter, so two separate quotes at the
            // same depth carry different numbers in the block property.
            m_quotes.append(++m_quoteCount);
            push([this](QTextCharFormat &format) {
                format.setForeground(m_palette.quote);
                format.setFontItalic(true);
            });
            return;
        case CMARK_NODE_LIST:
            m_lists.append(
                {cmark_node_get_list_type(node) == CMARK_ORDERED_LIST, cmark_node_get_list_tight(node) != 0});
            return;
        case CMARK_NODE_ITEM: {
            Item item;
            // Task items are recognised by their type name. cmark's start line is 1-based and is
            // stored 0-based.
            item.task = QByteArrayView(cmark_node_get_type_string(node)) == "tasklist";
            item.checked = item.task && cmark_gfm_extensions_get_tasklist_item_checked(node);
            item.line = cmark_node_get_start_line(node) - 1;
            if (!m_lists.isEmpty()) {
                ListLevel &level = m_lists.last();
                static const QString bullets[] = {QStringLiteral("•"), QStringLiteral("◦"),
                                                  QStringLiteral("▪")};
                // Ordered items take the next number. Bullets cycle with nesting: depth 1 gives
                // "•", 2 gives "◦", 3 gives "▪", and 4 gives "•" again.
                item.marker =
                    level.ordered ? QString::number(level.next++) + u'.' : bullets[(m_lists.size() - 1) % 3];
            }
            m_items.append(item);
            return;
        }
        case CMARK_NODE_PARAGRAPH:
            // A paragraph inside a table cell adds no block, so every cell of a row stays on the
            // row's single line.
            if (m_inTable)
                return;
            startParagraph();
            // A footnote definition's number goes before the text of its first paragraph only;
            // exchange clears it.
            if (!m_footnotePrefix.isEmpty()) {
                insertText(std::exchange(m_footnotePrefix, QString()), current());
            }
            return;
        case CMARK_NODE_HEADING:
            startHeading(cmark_node_get_heading_level(node));
            return;
        case CMARK_NODE_CODE_BLOCK: {
            QTextBlockFormat base = blockFormat(0);
            // Marking the item started keeps its marker from appearing on a paragraph that follows
            // the code block.
            markItemStarted();
            startBlock(base, QTextCharFormat());
            m_targets.codes.append(literal(node));
            // The copy button is placed using the width left for the block: the text width less
            // the document margins, the quote margin, the list indent and the code padding on both
            // sides.
            CodeBlockBuilder::placeCopyButton(
                base, m_document.textWidth() - 2 * m_document.documentMargin() - base.leftMargin() -
                          base.indent() * m_document.indentWidth() - 2 * CodeBlockBuilder::padding);
            // The code's index in targets.codes ties the block to its copy action.
            m_codeBlocks.build(m_cursor, base, literal(node),
                               QString::fromUtf8(cmark_node_get_fence_info(node)),
                               int(m_targets.codes.size() - 1));
            return;
        }
        case CMARK_NODE_HTML_BLOCK: {
            startParagraph();
            QString html = literal(node);
            // Trailing newlines are dropped and inner ones become line separators, so the raw HTML
            // stays a single muted monospace block.
            while (html.endsWith(u'\n'))
                html.chop(1);
            QTextCharFormat raw = current();
            raw.setForeground(m_palette.muted);
            raw.setFont(CodeBlockBuilder::codeFont(13), QTextCharFormat::FontPropertiesSpecifiedOnly);
            insertText(html.replace(u'\n', QChar::LineSeparator), raw);
            return;
        }
        case CMARK_NODE_THEMATIC_BREAK: {
            QTextBlockFormat rule = blockFormat(8);
            // A full-width trailing ruler draws the rule below the block's empty line.
            rule.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                             QTextLength(QTextLength::PercentageLength, 100));
            startBlock(rule, current());
            markItemStarted();
            return;
        }
        case CMARK_NODE_FOOTNOTE_DEFINITION:
            // Definitions come in the order of their first reference, numbered from 1.
            m_footnotePrefix = QString::number(++m_footnotes) + QStringLiteral(". ");
            // Definition text is set at 12 pixels until exit pops this format.
            push([](QTextCharFormat &format) {
                QFont font = format.font();
                font.setPixelSize(12);
                format.setFont(font, QTextCharFormat::FontPropertiesSpecifiedOnly);
            });
            return;
        case CMARK_NODE_TEXT:
            insertText(literal(node), current());
            return;
        case CMARK_NODE_SOFTBREAK:
            insertText(QStringLiteral(" "), current());
            return;
        case CMARK_NODE_LINEBREAK:
            // A hard break stays inside the block as a line separator, so margins and markers are
            // not repeated.
            insertText(QString(QChar::LineSeparator), current());
            return;
        case CMARK_NODE_CODE: {
            QTextCharFormat code = current();
            code.setForeground(m_theme.primary);
            code.setBackground(m_palette.codeBackground);
            code.setFont(CodeBlockBuilder::codeFont(13), QTextCharFormat::FontPropertiesSpecifiedOnly);
            insertText(literal(node), code);
            return;
        }
        case CMARK_NODE_HTML_INLINE: {
            QTextCharFormat raw = current();
            raw.setForeground(m_palette.muted);
            insertText(literal(node), raw);
            return;
        }
        case CMARK_NODE_EMPH:
            push([](QTextCharFormat &format) { format.setFontItalic(true); });
            return;
        case CMARK_NODE_STRONG:
            push([](QTextCharFormat &format) { format.setFontWeight(QFont::Bold); });
            return;
        case CMARK_NODE_LINK: {
            // The anchor's number is the link's index in targets.links, taken before the URL is
            // appended.
            const QString anchor = QStringLiteral("qb:link:") + QString::number(m_targets.links.size());
            const QString url = QString::fromUtf8(cmark_node_get_url(node));
            m_targets.links.append(url);
            // Capturing by reference is enough because push calls the lambda at once. The link's
            // format is popped when the link exits.
            push([&](QTextCharFormat &format) {
                format.setAnchor(true);
                format.setAnchorHref(anchor);
                format.setForeground(m_theme.primary);
                format.setFontUnderline(true);
                format.setToolTip(url);
            });
            return;
        }
        case CMARK_NODE_IMAGE:
            insertImage(node);
            // Moving the iterator to the image's exit skips its children, so the alt text is not
            // rendered a second time as ordinary text.
            cmark_iter_reset(iter, node, CMARK_EVENT_EXIT);
            return;
        case CMARK_NODE_FOOTNOTE_REFERENCE: {
            QTextCharFormat reference = current();
            reference.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
            reference.setForeground(m_theme.primary);
            insertText(QStringLiteral("[") + literal(node) + QStringLiteral("]"), reference);
            return;
        }
        default:
            break;
        }
        switch (kindOf(node)) {
        case Kind::table:
            startTable(node);
            return;
        case Kind::tableRow:
            startRow(node);
            return;
        case Kind::tableCell:
            startCell();
            return;
        case Kind::strikethrough:
            push([](QTextCharFormat &format) { format.setFontStrikeOut(true); });
            return;
        case Kind::other:
            return;
        }
    }

    void exit(cmark_node *node)
    {
        // Pops exactly what enter pushed for the same type. Paragraphs, code and leaf nodes pushed
        // nothing.
        switch (cmark_node_get_type(node)) {
        case CMARK_NODE_BLOCK_QUOTE:
            m_quotes.removeLast();
            pop();
            return;
        case CMARK_NODE_LIST:
            m_lists.removeLast();
            return;
        case CMARK_NODE_ITEM:
            m_items.removeLast();
            return;
        case CMARK_NODE_HEADING:
        case CMARK_NODE_EMPH:
        case CMARK_NODE_STRONG:
        case CMARK_NODE_LINK:
        case CMARK_NODE_FOOTNOTE_DEFINITION:
            pop();
            return;
        default:
            break;
        }
        // Table rows pushed nothing; cells and strikethrough pushed one format each.
        switch (kindOf(node)) {
        case Kind::table:
            endTable();
            return;
        case Kind::tableCell:
            pop();
            return;
        case Kind::strikethrough:
            pop();
            return;
        case Kind::tableRow:
        case Kind::other:
            return;
        }
    }

    void markItemStarted()
    {
        if (!m_items.isEmpty())
            m_items.last().started = true;
    }

    cmark_iter *m_iter = nullptr;
    // The top-level block whose enter event was seen but not yet rendered when a slice stopped.
    cmark_node *m_resume = nullptr;
    QTextDocument &m_document;
    QTextCursor m_cursor;
    ThemeData m_theme;
    PreviewPalette m_palette;
    const PreviewImages &m_images;
    CodeBlockBuilder m_codeBlocks;
    PreviewTargets m_targets;
    QList<QTextCharFormat> m_formats;
    QList<ListLevel> m_lists;
    QHash<QString, qreal> m_advances;
    qreal m_spaceWidth = 0;
    QList<Item> m_items;
    // Sent to blocks truncated to maxIndentDepth entries.
    QVariantList m_quotes; // the numbers of the open block quotes, outermost first
    int m_quoteCount = 0;
    // True while the cursor's block is empty and can be reused by startBlock.
    bool m_fresh = true;
    // Characters written to the current block so far, checked against maxBlockText.
    qsizetype m_blockText = 0;
    QString m_footnotePrefix;
    int m_footnotes = 0;
    bool m_inTable = false;
    bool m_headerRow = false;
    int m_tableRow = 0;
    QList<QTextOption::Tab> m_tableTabs;
    QVariantList m_tableEdges;
};

} // namespace

// The object type routes drawing to PreviewObjectPainter. Name, colour and size are read back by
// intrinsicSize and drawObject.
QTextCharFormat previewIconFormat(const QString &iconName, const QColor &color, int size)
{
    QTextCharFormat format;
    format.setObjectType(previewIconObject);
    format.setProperty(iconNameProperty, iconName);
    format.setProperty(iconColorProperty, color);
    format.setProperty(iconSizeProperty, size);
    return format;
}

void PreviewObjectPainter::setTaskColors(const ThemeData &theme)
{
    // These are the same colours previewTaskBoxFormat uses, so an overridden box matches a freshly
    // built one.
    m_tickedColor = theme.primary;
    m_untickedColor = previewPalette(theme).taskOff;
}

QString previewImagePath(const QString &url)
{
    // Only file: URLs are converted. If no local path can be derived the URL is kept, and the
    // result is the key used in images.loaded and images.failed.
    if (!url.startsWith(u"file:", Qt::CaseInsensitive))
        return url;
    const QString path = localPathFromFileUri(url);
    return path.isEmpty() ? url : path;
}

struct PreviewBuilder::Parts
{
    Parts(QTextDocument &document, const QString &markdown, const ThemeData &theme,
          const PreviewImages &images, const QString &copyCodeText)
        : tree(markdown.toUtf8()), builder(document, theme, images, copyCodeText)
    {}
    // The tree is declared before the builder. It is therefore built first and destroyed last,
    // after the builder has freed its iterator over the tree's nodes.
    markdown::MarkdownTree tree;
    Builder builder;
};

PreviewBuilder::PreviewBuilder(QTextDocument &document, const QString &markdown, const ThemeData &theme,
                               const PreviewImages &images, const QString &copyCodeText)
{
    // Undo is turned off so the many insertions of a build record no undo history.
    document.clear();
    document.setUndoRedoEnabled(false);
    m_parts = std::make_unique<Parts>(document, markdown, theme, images, copyCodeText);
}

PreviewBuilder::~PreviewBuilder() = default;

bool PreviewBuilder::buildSome(int blocks)
{
    // Once the walk has finished, the iterator is never advanced again.
    if (m_done)
        return true;
    m_done = m_parts->builder.buildSome(m_parts->tree.root(), blocks);
    return m_done;
}

const PreviewTargets &PreviewBuilder::targets() const
{
    return m_parts->builder.targets();
}

QStringList PreviewBuilder::takePendingImages()
{
    // Hands the queued paths out and empties the list. Later slices start a new batch, which may
    // name a path again.
    return std::exchange(m_parts->builder.targets().pendingImages, {});
}

PreviewObjectPainter::PreviewObjectPainter(const PreviewImages &images, QObject *parent)
    : QObject(parent), m_images(images)
{}

QSizeF PreviewObjectPainter::intrinsicSize(QTextDocument *document, int position, const QTextFormat &format)
{
    if (format.objectType() == previewIconObject) {
        // The width is the icon size plus 2, which gives taskBoxWidth for a task box.
        const int size = format.intProperty(iconSizeProperty);
        return {qreal(size + 2), qreal(size)};
    }
    const QImage image = m_images.loaded.value(format.stringProperty(imagePathProperty));
    // A path with no loaded image takes up one pixel.
    if (image.isNull())
        return {1, 1};
    const QSizeF natural = image.deviceIndependentSize();
    // Scaled down to the column: the text width less the block's own indentation.
    const QTextBlock block = document->findBlock(position);
    const QTextBlockFormat blockFormat = block.blockFormat();
    const qreal margins = 2 * document->documentMargin() + blockFormat.leftMargin() +
                          blockFormat.rightMargin() + blockFormat.indent() * document->indentWidth();
    // For example, a text width of 600 with document margins of 4 and 4, and indent 1 at an indent
    // width of 40, leaves 600 − 48 − 4 = 548. A 1096 × 400 image scales by 0.5 to 548 × 200, plus
    // 16 for the spacing. Never less than 16.
    const qreal available = std::max<qreal>(16, document->textWidth() - margins - 4);
    const qreal scale = natural.width() > available ? available / natural.width() : 1.0;
    return {natural.width() * scale, natural.height() * scale + 2 * imageSpacing};
}

void PreviewObjectPainter::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int,
                                      const QTextFormat &format)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (format.objectType() == previewIconObject) {
        const int size = format.intProperty(iconSizeProperty);
        const QRectF box(rect.left(), rect.top(), size, size);
        QString name = format.stringProperty(iconNameProperty);
        QColor color = format.colorProperty(iconColorProperty);
        if (format.hasProperty(taskNumberProperty)) {
            const int number = format.intProperty(taskNumberProperty);
            // A state returned by taskOverride replaces the one stored in the format at build
            // time.
            if (const std::optional<bool> checked = taskOverride(number))
                std::tie(name, color) = taskBoxLook(*checked, m_tickedColor, m_untickedColor);
        }
        icons::paint(*painter, box, name, color, size);
        painter->restore();
        return;
    }
    const QImage image = m_images.loaded.value(format.stringProperty(imagePathProperty));
    // The frame excludes the spacing that intrinsicSize added above and below.
    const QRectF frame = rect.adjusted(0, imageSpacing, 0, -imageSpacing);
    if (!image.isNull()) {
        QPainterPath clip;
        clip.addRoundedRect(frame, imageRadius, imageRadius);
        painter->setClipPath(clip);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(frame, image);
        painter->setClipping(false);
        painter->setPen(QPen(m_frameColor, 1));
        painter->setBrush(Qt::NoBrush);
        // The 1-pixel border is inset by half a pixel so the line falls on pixel centres inside
        // the clipped picture.
        painter->drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), imageRadius, imageRadius);
    }
    painter->restore();
}

} // namespace qb
