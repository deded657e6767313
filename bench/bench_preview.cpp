// The Markdown preview: rendering a 200 KB note until painted, against cmark-gfm's own
// HTML rendering of the same text in the same run; and the time from a click on a task
// box until the preview has repainted. Offscreen.
#ifdef QB_BENCH_UI

#include "bench_harness.h"

#include "core/markdown/markdown_tree.h"
#include "core/model/note.h"
#include "core/storage/file_dialogs.h"
#include "core/storage/storage_context.h"
#include "core/storage/system_launcher.h"
#include "ui/editor/markdown_preview.h"
#include "ui/shell/app_stores.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

namespace {

constexpr qsizetype noteBytes = 200 * 1024;

// Mixed Markdown of at least noteBytes UTF-8 bytes: headings, paragraphs in English and
// Japanese, lists, tasks, tables, code and quotes, repeated with numbered sections.
QString sampleNote()
{
    QString text;
    for (int section = 0; text.toUtf8().size() < noteBytes; ++section) {
        const QString n = QString::number(section);
        text += QStringLiteral("## Section ") + n + QStringLiteral("\n\n");
        text +=
            QStringLiteral("Plain text with **bold**, *italic*, `code` and a [link](https://example.com/") +
            n + QStringLiteral(").\nA second line of the same paragraph, ~~struck~~ and plain.\n\n");
        text += QStringLiteral(
            "日本語の段落です。メモアプリのプレビューを測定します。\n漢字とかなが混ざった二行目。\n\n");
        text += QStringLiteral("- first point\n- second point\n  - nested point\n- third point\n\n");
        text += QStringLiteral("- [ ] open task ") + n +
                QStringLiteral("\n- [x] done task\n- [ ] 日本語のタスク\n\n");
        text += QStringLiteral("| Name | Value | Note |\n|---|:---:|---:|\n| a | 1 | x |\n| b | 2 | y |\n\n");
        text += QStringLiteral("```cpp\nint main()\n{\n    return ") + n + QStringLiteral(";\n}\n```\n\n");
        text += QStringLiteral("> A quoted line\n> and another.\n\n1. one\n2. two\n\n---\n\n");
    }
    return text;
}

// Sends a left click to widget at point, as the user's press and release.
void click(QWidget *widget, const QPoint &point)
{
    const QPointF local(point);
    const QPointF global(widget->mapToGlobal(point));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// The viewport point of the first box whose anchor is href, scrolled into view.
QPoint anchorPoint(QTextBrowser *view, const QString &href)
{
    QTextDocument *document = view->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().anchorHref() != href)
                continue;
            QTextCursor cursor(document);
            cursor.setPosition(it.fragment().position());
            view->setTextCursor(cursor);
            view->ensureCursorVisible();
            const QRect start = view->cursorRect(cursor);
            return {start.left() + 9, start.center().y()};
        }
    }
    return {-1, -1};
}

void run(qb::bench::BenchContext &context)
{
    const QString content = sampleNote();
    const QByteArray utf8 = content.toUtf8();

    qb::StorageRoots roots{context.workDir() + QStringLiteral("/preview-appdata"),
                           context.workDir() + QStringLiteral("/preview-exe")};
    QDir().mkpath(roots.appDataDir);
    QDir().mkpath(roots.executableDir);
    qb::InertLauncher launcher;
    qb::InertFileDialogs dialogs;
    qb::StorageContext storage(roots, launcher, dialogs);
    qb::AppStores stores(storage);

    QWidget window;
    window.resize(900, 800);
    auto *preview = new qb::MarkdownPreview(stores, &window);
    preview->resize(window.size());
    preview->applyTheme(qb::TesselTheme::getDarkTheme(0xFF5E6AD2));
    window.show();
    QCoreApplication::processEvents();

    const auto note = [&](int run) {
        return qb::Note(qb::NoteInit{.id = QStringLiteral("bench-") + QString::number(run),
                                     .folderId = QStringLiteral("f"),
                                     .title = QStringLiteral("Bench"),
                                     .content = content});
    };
    constexpr int repeats = 9;
    const double cmarkMs = qb::bench::medianMs(repeats * 3, [&] {
        const QByteArray html = qb::markdown::MarkdownTree::renderHtml(utf8);
        Q_UNUSED(html)
    });
    int run = 0;
    const double previewMs = qb::bench::medianMs(repeats, [&] {
        preview->setNote(note(run++));
        preview->textView()->viewport()->repaint();
    });
    // The whole note built and laid out, not only its first screens.
    const double fullMs = qb::bench::medianMs(3, [&] {
        preview->setNote(note(run++));
        while (!preview->isComplete())
            QCoreApplication::processEvents();
        preview->textView()->document()->size();
        preview->textView()->viewport()->repaint();
    });
    context.report("preview_cmark_html_ms", cmarkMs);
    context.report("preview_render_200k_full_ms", fullMs);
    context.report("preview_render_200k_ms", previewMs);
    context.report("preview_render_200k_ratio", previewMs / cmarkMs);

    // Toggle the same box back and forth, once the whole note is in.
    while (!preview->isComplete())
        QCoreApplication::processEvents();
    const QString href = QStringLiteral("qb:task:30");
    const QPoint point = anchorPoint(preview->textView(), href);
    if (point.x() < 0)
        return;
    QCoreApplication::processEvents();
    const double toggleMs = qb::bench::medianMs(15, [&] {
        click(preview->textView()->viewport(), point);
        preview->textView()->viewport()->repaint();
    });
    context.report("preview_task_toggle_ms", toggleMs);
}

const qb::bench::BenchGroup group("preview", &run);

} // namespace

#endif // QB_BENCH_UI
