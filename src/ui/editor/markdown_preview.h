#pragma once

#include "core/model/note.h"
#include "core/services/link_service.h"
#include "ui/editor/preview_document.h"
#include "ui/theme/tessel_theme.h"

#include <QSet>
#include <QWidget>

#include <memory>
#include <optional>

class QTextBrowser;
class QUrl;

namespace qb {

class AppStores;

// The editor's preview mode: the selected note's Markdown, rendered. Task boxes write the
// note back through the note store; links and images open through their services.
class MarkdownPreview : public QWidget
{
    Q_OBJECT

public:
    explicit MarkdownPreview(AppStores &stores, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(MarkdownPreview)

    // Renders the note's content; called with each newer record of the same note too.
    void setNote(const Note &note);
    void applyTheme(const ThemeData &theme);

    // The rendered text view (selectable, anchors reachable by keyboard).
    QTextBrowser *textView() const { return m_view; }
    // What the active elements of the current rendering act on (built so far).
    const PreviewTargets &targets() const;
    // Whether the whole note is in the view (long notes are built a slice at a time
    // after the first paint).
    bool isComplete() const;
    // Whether task box `number` shows as ticked.
    bool isTaskTicked(int number) const;
    // Whether local images of the note are still being read.
    bool isLoadingImages() const { return !m_loading.isEmpty(); }
    // Asked before a link runs a program; the default asks "Run this program? path" with
    // Cancel as the default button.
    void setRunConfirmation(ConfirmRun confirm) { m_confirmRun = std::move(confirm); }

Q_SIGNALS:
    // The preview rewrote the note's content (a task box was ticked) and sent it to the
    // store; the body field takes the same text so the two stay in step.
    void contentRewritten(const QString &content);
    // Every pending local image of the current note has been loaded or found unusable.
    void imagesSettled();

private:
    void render();
    void scheduleRender();
    void buildMore(int blocks);
    void loadImages(const QStringList &paths);
    bool patchTaskBox(int number, const QString &content);
    void activate(const QUrl &anchor);
    void toggleTask(int number);
    void openLink(int number);
    void openImage(int number);
    void copyCode(int number);
    bool confirmRun(const QString &path);

    AppStores &m_stores;
    ThemeData m_theme;
    QTextBrowser *m_view = nullptr;
    std::optional<Note> m_note;
    QString m_rendered; // the content the current rendering shows; tasks act on it
    bool m_hasRendering = false;
    bool m_renderQueued = false;
    PreviewImages m_images;
    QSet<QString> m_loading;
    std::unique_ptr<PreviewBuilder> m_builder;
    int m_wantedScroll = -1;  // restored once the growing rendering reaches it; -1 when none
    quint64 m_generation = 0; // of the rendering; slices of an older one are dropped
    PreviewObjectPainter *m_objects = nullptr;
    ConfirmRun m_confirmRun;
};

} // namespace qb
