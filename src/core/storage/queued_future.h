#pragma once

#include <QFuture>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QPromise>

#include <memory>
#include <type_traits>

namespace qb {

// A future that takes future's result and finishes from context's event loop, never inside
// this call. QFuture::then(context, …) runs its continuation at once when the work is
// already done, which would let a store notify from its constructor, before anyone could
// listen. Dropped (cancelled) when context is destroyed first.
template <typename T> QFuture<T> queuedOn(QObject *context, QFuture<T> future)
{
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> queued = promise->future();
    promise->start();
    future.then([promise, target = QPointer<QObject>(context)](QFuture<T> done) {
        if (!target)
            return;
        QMetaObject::invokeMethod(
            target.data(),
            [promise, done] {
                if constexpr (!std::is_void_v<T>)
                    promise->addResult(done.result());
                promise->finish();
            },
            Qt::QueuedConnection);
    });
    return queued;
}

} // namespace qb
