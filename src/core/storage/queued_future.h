#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>

#include <memory>
#include <type_traits>

namespace qb {

// Hands the result (or the cancellation) of the finished future done to promise and
// finishes it.
template <typename T> void finishWith(QPromise<T> &promise, const QFuture<T> &done)
{
    if constexpr (!std::is_void_v<T>) {
        if (done.resultCount() > 0)
            promise.addResult(done.result());
    }
    if (done.isCanceled())
        promise.future().cancel();
    promise.finish();
}

// A future that takes future's result and finishes from context's event loop, never inside
// this call. QFuture::then(context, …) runs its continuation at once when the work is
// already done, which would let a store notify from its constructor, before anyone could
// listen. Dropped (cancelled) when context is destroyed first.
//
// Interface (context's) thread only. A watcher parented to context carries the result: it
// lives and dies on context's thread, so nothing on the worker thread ever looks at context.
template <typename T> QFuture<T> queuedOn(QObject *context, QFuture<T> future)
{
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> queued = promise->future();
    promise->start();
    auto *watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [promise, watcher] {
        finishWith(*promise, watcher->future());
        watcher->deleteLater();
    });
    watcher->setFuture(future);
    return queued;
}

} // namespace qb
