/*
 * Implements the scrim that makes a dialog modal for one window. open creates the scrim over the
 * window, shows the dialog non-modal and centres it. The scrim filters the window's events so it
 * keeps covering the window and the dialog stays centred. Its input handlers swallow every event,
 * and a click or Escape rejects the dialog. dismiss runs once, when the dialog finishes or is
 * destroyed: it removes the filter, gives back the focus and deletes the scrim.
 */
#include "ui/components/dialog_backdrop.h"

#include <QDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

namespace qb {

namespace {

constexpr auto scrimName = "dialogBackdrop";

} // namespace

DialogBackdrop *DialogBackdrop::open(QDialog *dialog, int cornerRadius)
{
    Q_ASSERT(dialog && dialog->parentWidget());
    // The scrim hangs on the top-level window, not on the dialog's direct parent, so it covers the
    // whole window.
    QWidget *window = dialog->parentWidget()->window();
    auto *scrim = new DialogBackdrop(dialog, window, cornerRadius);
    scrim->show();
    scrim->raise();
    scrim->setFocus(Qt::OtherFocusReason);
    // Modality is cleared so the dialog does not block the scrim's own mouse and key events.
    dialog->setWindowModality(Qt::NonModal);
    dialog->setModal(false);
    dialog->show();
    // The dialog is placed after it is shown, so centring and the mask use its shown size.
    scrim->placeDialog();
    dialog->raise();
    dialog->activateWindow();
    return scrim;
}

DialogBackdrop *DialogBackdrop::over(const QWidget *window)
{
    if (!window)
        return nullptr;
    // Only direct children carrying the scrim's name are searched; a scrim whose dialog is gone,
    // or one that is hidden while waiting for deletion, is skipped.
    const auto scrims =
        window->findChildren<DialogBackdrop *>(QLatin1String(scrimName), Qt::FindDirectChildrenOnly);
    for (DialogBackdrop *scrim : scrims) {
        if (scrim->m_dialog && scrim->isVisible())
            return scrim;
    }
    return nullptr;
}

// The focus widget is recorded before open gives the scrim focus, so dismiss can return the focus
// to it.
DialogBackdrop::DialogBackdrop(QDialog *dialog, QWidget *window, int cornerRadius)
    : QWidget(window), m_dialog(dialog), m_previousFocus(window->focusWidget()), m_cornerRadius(cornerRadius)
{
    setObjectName(QLatin1String(scrimName));
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(window->rect());
    setAccessibleName(dialog->windowTitle());

    // The frame is removed before open shows the dialog, so the dialog comes up frameless.
    dialog->setWindowFlag(Qt::FramelessWindowHint, true);
    window->installEventFilter(this);
    connect(dialog, &QDialog::finished, this, &DialogBackdrop::dismiss);
    // Both signals can reach dismiss, and the m_dismissed flag makes it act only once.
    connect(dialog, &QObject::destroyed, this, &DialogBackdrop::dismiss);
}

void DialogBackdrop::placeDialog()
{
    if (!m_dialog)
        return;
    QWidget *window = parentWidget();
    const QSize size = m_dialog->size();
    const QPoint centre = window->mapToGlobal(window->rect().center());
    // The dialog is its own window, so it is placed in global coordinates; a window centred at
    // (800,500) and a 400×300 dialog give the position (601,351).
    m_dialog->move(centre.x() - size.width() / 2 + 1, centre.y() - size.height() / 2 + 1);
    if (m_cornerRadius > 0) {
        QPainterPath path;
        path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), m_cornerRadius, m_cornerRadius);
        // The rounded path is flattened to a polygon, so the mask has hard, unsmoothed edges.
        m_dialog->setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
}

void DialogBackdrop::dismiss()
{
    if (m_dismissed)
        return;
    m_dismissed = true;
    if (QWidget *window = parentWidget())
        window->removeEventFilter(this);
    hide();
    // If the previous focus widget was deleted meanwhile, the QPointer is null and the focus is
    // left alone.
    if (m_previousFocus)
        m_previousFocus->setFocus(Qt::OtherFocusReason);
    deleteLater();
}

bool DialogBackdrop::eventFilter(QObject *watched, QEvent *event)
{
    // Only the host window's events matter; on a resize the scrim also refits itself to the
    // window's new rect.
    if (watched == parentWidget()) {
        switch (event->type()) {
        case QEvent::Resize:
            setGeometry(parentWidget()->rect());
            placeDialog();
            break;
        case QEvent::Move:
            placeDialog();
            break;
        case QEvent::ChildAdded:
            // Anything added later (a message bar) stays under the scrim.
            raise();
            break;
        default:
            break;
        }
    }
    // The event is never consumed, so the window still handles it as usual.
    return QWidget::eventFilter(watched, event);
}

void DialogBackdrop::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(scrimColor));
}

void DialogBackdrop::mousePressEvent(QMouseEvent *event)
{
    // Clicks on the scrim never reach the window beneath: a press rejects the dialog, and the
    // release, double-click and wheel handlers below only swallow their events.
    event->accept();
    if (m_dialog)
        m_dialog->reject();
}

void DialogBackdrop::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void DialogBackdrop::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

void DialogBackdrop::wheelEvent(QWheelEvent *event)
{
    event->accept();
}

void DialogBackdrop::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    if (event->key() == Qt::Key_Escape && m_dialog)
        m_dialog->reject();
    else if (m_dialog)
        m_dialog->activateWindow();
}

} // namespace qb
