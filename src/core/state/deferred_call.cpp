/*
 * Posts itself a low-priority User event when built, then runs the stored function once and
 * deletes itself.
 */
#include "core/state/deferred_call.h"

#include <QCoreApplication>
#include <QEvent>

#include <utility>

namespace qb {

DeferredCall::DeferredCall(QObject *owner, std::function<void()> fn) : QObject(owner), m_fn(std::move(fn))
{
    QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::LowEventPriority);
}

bool DeferredCall::event(QEvent *event)
{
    if (event->type() != QEvent::User)
        return QObject::event(event);
    // Deletion is queued before fn runs; exchange moves fn out of m_fn.
    deleteLater();
    std::exchange(m_fn, {})();
    return true;
}

} // namespace qb
