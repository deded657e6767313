#pragma once

#include "core/model/note.h"
#include "ui/theme/tessel_theme.h"

#include <QWidget>

class QLabel;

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

Q_SIGNALS:
    // The preview rewrote the note's content (a task box was ticked) and sent it to the
    // store; the body field takes the same text so the two stay in step.
    void contentRewritten(const QString &content);

private:
    [[maybe_unused]] AppStores &m_stores;
    ThemeData m_theme;
    QLabel *m_text = nullptr;
};

} // namespace qb
