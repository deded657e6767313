#include "ui/editor/markdown_preview.h"

#include "core/markdown/markdown_source.h"
#include "core/state/locale_provider.h"
#include "core/state/note_provider.h"
#include "core/storage/storage_context.h"
#include "ui/components/dialog_backdrop.h"
#include "ui/components/message_bar.h"
#include "ui/dialogs/image_processor_dialog.h"
#include "ui/editor/code_block_builder.h"
#include "ui/shell/app_stores.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QImageReader>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace qb {

namespace {

constexpr int quoteIndent = 16;
// Top-level blocks built before the first paint, and per later slice: more than a screen.
constexpr int firstSlice = 60;
constexpr int laterSlice = 150;
constexpr int quoteBarWidth = 3;

// The preview's text view: loads no resource of any kind (images are decoded by the
// preview itself from local files), paints the code boxes and table grids behind the text
// and the quote bars beside it.
class PreviewBrowser final : public QTextBrowser
{
public:
    explicit PreviewBrowser(QWidget *parent) : QTextBrowser(parent) {}

    QColor quoteBar;
    QColor codeBorder;
    QColor codeBackground;

    QVariant loadResource(int, const QUrl &) override { return {}; }

    // Keeps each code header's copy button at the right edge of the box.
    void placeCopyButtons()
    {
        QTextDocument *document = this->document();
        QTextCursor cursor(document);
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            QTextBlockFormat format = block.blockFormat();
            if (format.intProperty(previewCodePartProperty) != previewCodeHeader)
                continue;
            CodeBlockBuilder::placeCopyButton(format, document->textWidth() - 2 * document->documentMargin() -
                                                          format.leftMargin() - format.rightMargin() -
                                                          format.indent() * document->indentWidth());
            cursor.setPosition(block.position());
            cursor.setBlockFormat(format);
        }
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        const qreal before = document()->textWidth();
        QTextBrowser::resizeEvent(event);
        if (document()->textWidth() != before)
            placeCopyButtons();
    }

    void paintEvent(QPaintEvent *event) override
    {
        {
            QPainter painter(viewport());
            forVisibleBlocks([&](const QTextBlock &block, const QRectF &rect) {
                paintCodeBox(painter, block, rect);
                paintTableRow(painter, block, rect);
            });
        }
        QTextBrowser::paintEvent(event);
        QPainter painter(viewport());
        const qreal margin = document()->documentMargin();
        forVisibleBlocks([&](const QTextBlock &block, const QRectF &rect) {
            const QVariantList quotes = block.blockFormat().property(previewQuotesProperty).toList();
            if (quotes.isEmpty())
                return;
            const QTextBlock next = block.next();
            const QVariantList nextQuotes = next.isValid() && next.layout()
                                                ? next.blockFormat().property(previewQuotesProperty).toList()
                                                : QVariantList();
            for (int level = 0; level < quotes.size(); ++level) {
                qreal bottom = rect.bottom();
                // Down to the next paragraph of the same quote, across the space between them.
                if (level < nextQuotes.size() && nextQuotes[level] == quotes[level])
                    bottom = std::max(bottom, blockTop(next));
                painter.fillRect(
                    QRectF(margin + level * quoteIndent, rect.top(), quoteBarWidth, bottom - rect.top()),
                    quoteBar);
            }
        });
    }

private:
    // Where block's text starts, in viewport coordinates; block must be laid out.
    qreal blockTop(const QTextBlock &block) const
    {
        return block.layout()->position().y() - verticalScrollBar()->value();
    }

    // Calls paint with each block that reaches into the viewport and its text's rectangle
    // in viewport coordinates.
    template <typename Paint> void forVisibleBlocks(Paint paint)
    {
        const QPointF offset(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
        for (QTextBlock block = cursorForPosition(QPoint(0, 0)).block(); block.isValid();
             block = block.next()) {
            const QTextLayout *layout = block.layout();
            if (!layout)
                continue;
            const QRectF rect = QRectF(layout->position(), layout->boundingRect().size()).translated(offset);
            if (rect.top() > viewport()->height())
                break;
            paint(block, rect);
        }
    }

    // A row's text sits at the top of its line height; the grid splits the spare height
    // evenly above and below it, and a row's bottom edge is the next row's top edge.
    static qreal rowSlack(const QTextBlock &block, qreal *slot)
    {
        const QTextLine line = block.layout()->lineAt(0);
        *slot =
            block.blockFormat().lineHeight(std::ceil(line.ascent() + line.descent() + line.leading()), 1.0);
        return std::max<qreal>(0, (*slot - line.height()) / 2);
    }

    void paintTableRow(QPainter &painter, const QTextBlock &block, const QRectF &rect)
    {
        const QVariantList edges = block.blockFormat().property(previewTableRowProperty).toList();
        if (edges.size() < 2 || block.layout()->lineCount() == 0)
            return;
        qreal slot = 0;
        const qreal top = rect.top() - rowSlack(block, &slot);
        qreal bottom = top + slot;
        bool lastRow = true;
        if (const QTextBlock next = block.next(); next.isValid() && next.layout() &&
                                                  next.layout()->lineCount() > 0 &&
                                                  next.blockFormat().hasProperty(previewTableRowProperty)) {
            qreal nextSlot = 0;
            const qreal nextTop = blockTop(next) - rowSlack(next, &nextSlot);
            if (nextTop > top) {
                bottom = nextTop;
                lastRow = false;
            }
        }
        painter.setPen(QPen(codeBorder, 1));
        const qreal left = rect.left() + 0.5;
        const qreal right = rect.left() + edges.last().toReal() - 0.5;
        painter.drawLine(QPointF(left, top + 0.5), QPointF(right, top + 0.5));
        // Between rows the next row's top edge is the line.
        if (lastRow)
            painter.drawLine(QPointF(left, bottom - 0.5), QPointF(right, bottom - 0.5));
        for (const QVariant &edge : edges) {
            const qreal x = std::min(rect.left() + edge.toReal() + 0.5, right);
            painter.drawLine(QPointF(x, top), QPointF(x, bottom));
        }
    }

    void paintCodeBox(QPainter &painter, const QTextBlock &block, const QRectF &rect)
    {
        const QTextBlockFormat format = block.blockFormat();
        const int part = format.intProperty(previewCodePartProperty);
        if (part == 0)
            return;
        const qreal left = rect.left() - CodeBlockBuilder::padding;
        const qreal right =
            document()->textWidth() - document()->documentMargin() - horizontalScrollBar()->value();
        const qreal top =
            part == previewCodeHeader ? rect.top() - CodeBlockBuilder::headerPadding : rect.top();
        qreal bottom = rect.bottom();
        // A part reaches down to the next one: the text's own rectangle leaves out the line
        // spacing and the header's padding, which would show as stripes across the box.
        if (const QTextBlock next = block.next();
            part != previewCodeLast && next.isValid() && next.layout()) {
            const int nextPart = next.blockFormat().intProperty(previewCodePartProperty);
            if (nextPart == previewCodeLine || nextPart == previewCodeLast)
                bottom = std::max(bottom, blockTop(next));
        }
        const QRectF box(QPointF(left, top), QPointF(right, bottom));
        painter.fillRect(box, codeBackground);
        painter.setPen(QPen(codeBorder, 1));
        const qreal l = box.left() + 0.5;
        const qreal r = box.right() - 0.5;
        painter.drawLine(QPointF(l, box.top()), QPointF(l, box.bottom()));
        painter.drawLine(QPointF(r, box.top()), QPointF(r, box.bottom()));
        if (part == previewCodeHeader) {
            painter.drawLine(QPointF(l, box.top() + 0.5), QPointF(r, box.top() + 0.5));
            painter.drawLine(QPointF(l, box.bottom() - 0.5), QPointF(r, box.bottom() - 0.5));
        } else if (part == previewCodeLast) {
            painter.drawLine(QPointF(l, box.bottom() - 0.5), QPointF(r, box.bottom() - 0.5));
        }
    }
};

} // namespace

MarkdownPreview::MarkdownPreview(AppStores &stores, QWidget *parent) : QWidget(parent), m_stores(stores)
{
    setObjectName(QStringLiteral("markdownPreview"));
    auto *view = new PreviewBrowser(this);
    m_view = view;
    m_view->setObjectName(QStringLiteral("markdownPreviewText"));
    m_view->setAccessibleName(QStringLiteral("Preview"));
    m_view->setFrameShape(QFrame::NoFrame);
    // The editor's own background shows through.
    m_view->viewport()->setAutoFillBackground(false);
    m_view->setStyleSheet(QStringLiteral("QTextBrowser { background: transparent; }"));
    m_view->setOpenLinks(false);
    m_view->setOpenExternalLinks(false);
    m_view->setSearchPaths({});
    m_view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard |
                                    Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_view->document()->setUndoRedoEnabled(false);
    m_view->document()->setDocumentMargin(4);
    m_view->document()->setIndentWidth(24);
    m_objects = new PreviewObjectPainter(m_images, this);
    QAbstractTextDocumentLayout *layout = m_view->document()->documentLayout();
    layout->registerHandler(previewIconObject, m_objects);
    layout->registerHandler(previewImageObject, m_objects);
    connect(m_view, &QTextBrowser::anchorClicked, this, &MarkdownPreview::activate);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_view);
}

void MarkdownPreview::setNote(const Note &note)
{
    const bool sameNote = m_note && m_note->id() == note.id();
    const bool sameText = m_hasRendering && sameNote && note.content() == m_rendered;
    // Another note is read from its start, not at the place reached in the last one.
    if (!sameNote)
        m_wantedScroll = 0;
    m_note = note;
    if (!sameText)
        render();
}

void MarkdownPreview::applyTheme(const ThemeData &theme)
{
    if (theme == m_theme && m_hasRendering)
        return;
    m_theme = theme;
    const PreviewPalette colors = previewPalette(theme);
    QPalette palette = theme.palette();
    // Horizontal rules are drawn in the Dark role.
    palette.setColor(QPalette::Dark, colors.border);
    m_view->setPalette(palette);
    auto *view = static_cast<PreviewBrowser *>(m_view);
    view->quoteBar = theme.primary;
    view->codeBorder = colors.border;
    view->codeBackground = colors.codeBackground;
    m_objects->setTaskColors(theme);
    m_objects->setFrameColor(colors.border);
    if (m_note)
        render();
}

const PreviewTargets &MarkdownPreview::targets() const
{
    static const PreviewTargets none;
    return m_builder ? m_builder->targets() : none;
}

bool MarkdownPreview::isComplete() const
{
    return !m_builder || m_builder->isDone();
}

void MarkdownPreview::render()
{
    m_renderQueued = false;
    ++m_generation;
    m_rendered = m_note ? m_note->content() : QString();
    m_hasRendering = true;
    m_objects->clearTaskOverrides();
    // A rendering still filling in holds a cut position; the reader's wish stays the older one.
    if (m_wantedScroll < 0)
        m_wantedScroll = m_view->verticalScrollBar()->value();
    QTextDocument *document = m_view->document();
    QFont font = this->font();
    font.setPixelSize(14);
    document->setDefaultFont(font);
    const QString markdown =
        m_rendered.isEmpty() ? QStringLiteral("*No content*") : markdown::processLineBreaks(m_rendered);
    m_builder = std::make_unique<PreviewBuilder>(*document, markdown, m_theme, m_images,
                                                 m_stores.locale().copyCodeBtn());
    QTextFrameFormat root = document->rootFrame()->frameFormat();
    root.setTopMargin(8);
    root.setBottomMargin(24);
    document->rootFrame()->setFrameFormat(root);
    buildMore(firstSlice);
}

void MarkdownPreview::buildMore(int blocks)
{
    const bool done = m_builder->buildSome(blocks);
    if (blocks == firstSlice) {
        // The view's own caret rode along with the text to its end, where showing the view
        // would scroll; at the start it stays put while later slices are appended.
        m_view->setTextCursor(QTextCursor(m_view->document()));
    }
    loadImages(m_builder->takePendingImages());
    // The range grows with each slice; restoring earlier would cut the position short.
    QScrollBar *scroll = m_view->verticalScrollBar();
    if (m_wantedScroll >= 0 && (done || scroll->maximum() >= m_wantedScroll)) {
        scroll->setValue(m_wantedScroll);
        m_wantedScroll = -1;
    }
    if (done)
        return;
    QTimer::singleShot(0, this, [this, generation = m_generation] {
        if (generation == m_generation && m_builder)
            buildMore(laterSlice);
    });
}

void MarkdownPreview::scheduleRender()
{
    if (m_renderQueued)
        return;
    m_renderQueued = true;
    QTimer::singleShot(0, this, [this] {
        if (m_renderQueued)
            render();
    });
}

void MarkdownPreview::loadImages(const QStringList &paths)
{
    for (const QString &path : paths) {
        if (m_loading.contains(path))
            continue;
        m_loading.insert(path);
        m_stores.context()
            .executor()
            .run([path] {
                QImageReader reader(path);
                reader.setAutoTransform(true);
                return reader.read();
            })
            .then(this, [this, path](const QImage &image) {
                m_loading.remove(path);
                if (image.isNull())
                    m_images.failed.insert(path);
                else
                    m_images.loaded.insert(path, image);
                scheduleRender();
                if (m_loading.isEmpty())
                    Q_EMIT imagesSettled();
            });
    }
}

void MarkdownPreview::activate(const QUrl &anchor)
{
    const QStringList parts = anchor.toString().split(u':');
    if (parts.size() != 3 || parts[0] != previewAnchor::scheme)
        return;
    bool ok = false;
    const int number = parts[2].toInt(&ok);
    if (!ok)
        return;
    if (parts[1] == previewAnchor::task)
        toggleTask(number);
    else if (parts[1] == previewAnchor::link)
        openLink(number);
    else if (parts[1] == previewAnchor::image)
        openImage(number);
    else if (parts[1] == previewAnchor::copy)
        copyCode(number);
}

void MarkdownPreview::toggleTask(int number)
{
    if (!m_note)
        return;
    // A box is matched to the task lines by where its item stands: numbered and quoted
    // items draw boxes the task lines leave out, and counting boxes would tick another line.
    const int line = targets().taskLines.value(number, -1);
    const int index = markdown::taskIndexOfLine(m_rendered, line);
    const QString content = index >= 0 ? markdown::toggleTaskAtIndex(m_rendered, index)
                                       : markdown::toggleTaskOnLine(m_rendered, line);
    m_stores.notes().updateNoteContent(m_note->id(), content);
    Q_EMIT contentRewritten(content);
    // Show the new state at once; the store's newer record then finds it rendered.
    m_note = m_note->copyWith(NoteChanges{.content = content});
    if (!patchTaskBox(number, content))
        render();
}

// Redraws only the clicked box: a tick changes its own line's mark and no other part of the
// rendering.
bool MarkdownPreview::patchTaskBox(int number, const QString &content)
{
    if (!isComplete() || content == m_rendered || number < 0 || number >= targets().tasks)
        return false;
    m_objects->setTaskOverride(number, !isTaskTicked(number));
    m_rendered = content;
    m_view->viewport()->update();
    return true;
}

bool MarkdownPreview::isTaskTicked(int number) const
{
    return m_objects->taskOverride(number).value_or(targets().taskChecked.value(number));
}

void MarkdownPreview::openLink(int number)
{
    const QString target = targets().links.value(number);
    if (target.trimmed().isEmpty())
        return;
    LinkService::openUrlOrPath(m_stores.context().executor(), m_stores.context().launcher(), target, this,
                               [this](const QString &path) { return confirmRun(path); });
}

bool MarkdownPreview::confirmRun(const QString &path)
{
    if (m_confirmRun)
        return m_confirmRun(path);
    QMessageBox box(QMessageBox::Warning, QStringLiteral("QuillBay"),
                    QStringLiteral("Run this program? ") + path, QMessageBox::NoButton, this);
    QPushButton *run = box.addButton(QStringLiteral("Run"), QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == run;
}

void MarkdownPreview::openImage(int number)
{
    if (number < 0 || number >= targets().images.size())
        return;
    auto *dialog = new ImageProcessorDialog(m_stores, targets().images[number], window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    DialogBackdrop::open(dialog, m_theme.dialogRadius);
}

void MarkdownPreview::copyCode(int number)
{
    if (number < 0 || number >= targets().codes.size())
        return;
    QApplication::clipboard()->setText(targets().codes[number]);
    if (auto *bar = window()->findChild<MessageBar *>()) {
        bar->clear();
        bar->showMessage(m_stores.locale().codeCopiedToast(), std::chrono::milliseconds(2000));
    }
}

} // namespace qb
