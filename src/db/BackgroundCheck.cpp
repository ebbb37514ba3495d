#include "db/BackgroundCheck.h"

#include "db/Connection.h"
#include "db/DatabaseChecks.h"

#include <QMutex>
#include <QThread>

namespace db {

// What the check's thread and the object share: the connection while the check runs, so that
// cancel() can interrupt it, and whether it was cancelled.
struct BackgroundCheck::Shared {
    QMutex mutex;
    Connection* running = nullptr;
    bool cancelled = false;
};

BackgroundCheck::BackgroundCheck(QObject* parent) : QObject(parent) {}

BackgroundCheck::~BackgroundCheck()
{
    cancel();
}

void BackgroundCheck::start(const QString& path)
{
    cancel();
    m_path = path;
    const quint64 run = ++m_run;
    auto shared = std::make_shared<Shared>();
    m_shared = shared;
    // The thread ends before the object does (cancel() waits for it), so it may name the object.
    m_thread = QThread::create([this, shared, path, run] {
        Connection connection;
        QStringList problems;
        if (!openForIntegrityCheck(connection, path, Connection::IntegrityCheck::Full)) {
            problems << connection.lastError();
        } else {
            {
                QMutexLocker lock(&shared->mutex);
                if (shared->cancelled)
                    return;
                shared->running = &connection;
            }
            problems = connection.integrityProblems(Connection::IntegrityCheck::Full);
            QMutexLocker lock(&shared->mutex);
            shared->running = nullptr;
            if (shared->cancelled)
                return;
        }
        // Delivered on the object's own thread; dropped there when the object has cancelled or
        // started another check meanwhile, and by Qt when the object is gone by then.
        QMetaObject::invokeMethod(
            this,
            [this, run, path, problems] {
                if (m_run == run)
                    emit finished(path, problems);
            },
            Qt::QueuedConnection);
    });
    m_thread->start(QThread::LowPriority);
}

void BackgroundCheck::cancel()
{
    ++m_run;
    if (m_shared) {
        QMutexLocker lock(&m_shared->mutex);
        m_shared->cancelled = true;
        if (m_shared->running)
            m_shared->running->interrupt();
    }
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    m_shared.reset();
}

} // namespace db
