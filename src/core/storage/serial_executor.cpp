#include "core/storage/serial_executor.h"

namespace qb {

SerialExecutor::SerialExecutor()
{
    // One thread that never expires: tasks run one after another in the order queued.
    m_pool.setMaxThreadCount(1);
    m_pool.setExpiryTimeout(-1);
    m_pool.setObjectName(QStringLiteral("QuillBay storage"));
}

SerialExecutor::~SerialExecutor()
{
    m_pool.waitForDone();
}

void SerialExecutor::waitForIdle()
{
    m_pool.waitForDone();
}

} // namespace qb
