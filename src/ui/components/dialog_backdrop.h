#pragma once

#include <QColor>
#include <QDialog>
#include <QPointer>
#include <QWidget>

namespace qb {

// The dim layer behind a dialog, and the way dialogs are opened over the main window.
//
// How it works: the scrim is a child widget of the dialog's parent's top-level window,
// laid over all of it and painting a translucent colour over the window's own pixels, so
// it looks the same with or without a compositor (a translucent top-level window would
// draw opaque black on X servers without one). The dialog itself stays its own window,
// but non-modal: an application-modal dialog would block the scrim's clicks. Instead the
// scrim covers the window and eats every mouse and key event meant for it, which makes
// the dialog modal for the window while a click outside the dialog still reaches the
// scrim, which rejects the dialog. Escape in the dialog (QDialog's own) or on the scrim
// rejects it too. The dialog is shown centred over the window (and kept there when the
// window moves or resizes), frameless, with corners cut to the given radius by a window
// mask (masks need no compositor). When the dialog finishes or is destroyed, the scrim
// removes itself and the focus returns to where it was.
class DialogBackdrop : public QWidget
{
    Q_OBJECT

public:
    // Black at 54 % opacity, the usual modal barrier.
    static constexpr QRgb scrimColor = 0x8A000000;

    // Shows dialog over the top-level window of its parent (dialog must have a parent)
    // behind a scrim and returns the scrim; the scrim is owned by that window and deletes
    // itself when the dialog finishes. cornerRadius > 0 rounds the dialog window's corners.
    static DialogBackdrop *open(QDialog *dialog, int cornerRadius = 0);
    // The scrim shown over window, if a dialog is open over it.
    static DialogBackdrop *over(const QWidget *window);

    QDialog *dialog() const { return m_dialog; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    DialogBackdrop(QDialog *dialog, QWidget *window, int cornerRadius);
    void placeDialog();
    void dismiss();

    QPointer<QDialog> m_dialog;
    QPointer<QWidget> m_previousFocus;
    int m_cornerRadius = 0;
    bool m_dismissed = false;
};

} // namespace qb
