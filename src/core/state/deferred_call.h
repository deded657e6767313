#pragma once

#include <QObject>

#include <functional>

namespace qb {

// Runs fn on owner's thread once the events already queued there have been handled, those
// of low priority included (a window's repaint is one); dropped with owner.
class DeferredCall : public QObject
{
public:
    DeferredCall(QObject *owner, std::function<void()> fn);

protected:
    bool event(QEvent *event) override;

private:
    std::function<void()> m_fn;
};

inline void afterQueuedEvents(QObject *owner, std::function<void()> fn)
{
    new DeferredCall(owner, std::move(fn));
}

} // namespace qb
