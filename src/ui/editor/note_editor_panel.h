#pragma once

#include "ui/theme/tessel_theme.h"

#include <QPointer>
#include <QWidget>

class QLabel;

namespace qb {

class AppStores;
class MessageBar;
class NoteEditorBody;

// The right column: the editor of the selected note, or a prompt when none is selected.
// Keeps one NoteEditorBody while the same note id stays selected and hands it each newer
// record; another id gets a new body.
class NoteEditorPanel : public QWidget
{
    Q_OBJECT

public:
    explicit NoteEditorPanel(AppStores &stores, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(NoteEditorPanel)

    void applyTheme(const ThemeData &theme);
    // Where the editor's transient messages go.
    void setMessageBar(MessageBar *bar);

    // The editor of the selected note; null while the prompt shows.
    NoteEditorBody *body() const { return m_body; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void _rebuild();
    void _retranslate();

    AppStores &m_stores;
    ThemeData m_theme;
    QPointer<MessageBar> m_messageBar;
    QWidget *m_prompt = nullptr;
    QLabel *m_promptIcon = nullptr;
    QLabel *m_promptText = nullptr;
    NoteEditorBody *m_body = nullptr;
    // Whether the collection had arrived at the last rebuild.
    bool m_sawLoaded = false;
};

} // namespace qb
