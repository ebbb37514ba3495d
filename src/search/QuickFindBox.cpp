#include "search/QuickFindBox.h"

#include "common/Settings.h"

#include "db/Connection.h"

#include <QAbstractItemView>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMutex>
#include <QThread>
#include <QTimer>
#include <QWaitCondition>

#include <algorithm>

namespace search {

int throttleDelay(qint64 sinceLastMs, int intervalMs)
{
    if (sinceLastMs < 0 || sinceLastMs >= intervalMs)
        return 0;
    return int(intervalMs - sinceLastMs);
}

// What the building thread and the box share. The thread holds its own copy, so the box may
// forget a build (a new database, the box closing) while its thread still runs.
struct QuickFindBox::Build {
    QMutex mutex;
    QWaitCondition finished;
    db::Connection* running = nullptr; // the thread's connection while it reads, to interrupt it
    bool cancelled = false;
    bool done = false;
    QuickFindIndex index;
};

QuickFindBox::QuickFindBox(QWidget* parent) : QLineEdit(parent), m_queryTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("txtQuickFind"));
    setPlaceholderText(QStringLiteral("UN number, name, HIN, orange plate…"));
    setClearButtonEnabled(true);
    // Long enough for any name or code; what is typed beyond adds nothing a substance could match.
    setMaxLength(400);
    m_queryTimer->setSingleShot(true);
    connect(m_queryTimer, &QTimer::timeout, this, &QuickFindBox::runQuery);
    connect(this, &QLineEdit::textChanged, this, &QuickFindBox::textWasChanged);
}

QuickFindBox::~QuickFindBox()
{
    dropBuild();
}

void QuickFindBox::setConnection(db::Connection* connection)
{
    dropBuild();
    m_connection = connection;
    m_stale = true;
    m_index = QuickFindIndex();
    m_failureReported = false;
    startBuild();
}

void QuickFindBox::setResultsView(QAbstractItemView* view)
{
    m_results = view;
}

bool QuickFindBox::isBuilding() const
{
    return m_build != nullptr;
}

void QuickFindBox::startBuild()
{
    const QString path = m_connection && m_connection->isOpen() ? m_connection->path() : QString();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return; // built here at the first query
    auto build = std::make_shared<Build>();
    m_build = build;
    m_buildThread = QThread::create([build, path] {
        db::Connection connection;
        QuickFindIndex index;
        // A file that cannot be opened leaves the connection closed: the build then fails, as on
        // any unreadable database.
        (void)connection.open(path, db::Connection::OpenMode::ReadOnly);
        {
            QMutexLocker lock(&build->mutex);
            if (build->cancelled)
                return;
            build->running = &connection;
        }
        (void)index.build(connection);
        QMutexLocker lock(&build->mutex);
        build->running = nullptr;
        connection.close();
        build->index = std::move(index);
        build->done = true;
        build->finished.wakeAll();
    });
    // Reported on this thread; a build forgotten meanwhile is no longer m_buildThread.
    QThread* thread = m_buildThread;
    connect(thread, &QThread::finished, this, [this, thread] {
        if (thread == m_buildThread)
            buildFinished();
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    m_buildThread->start(QThread::LowPriority);
}

bool QuickFindBox::takeBuilt(bool wait)
{
    if (!m_build)
        return false;
    {
        QMutexLocker lock(&m_build->mutex);
        while (wait && !m_build->done)
            m_build->finished.wait(&m_build->mutex);
        if (!m_build->done)
            return false;
        m_index = std::move(m_build->index);
    }
    m_build.reset();
    m_buildThread = nullptr; // deletes itself once finished
    m_stale = false;
    m_failureReported = false;
    return true;
}

void QuickFindBox::buildFinished()
{
    if (!takeBuilt(false))
        return;
    emit indexReady();
    if (m_queryWaiting && !text().trimmed().isEmpty())
        runQuery();
    m_queryWaiting = false;
    if (m_moveWhenFound) {
        m_moveWhenFound = false;
        moveToResults();
    }
}

void QuickFindBox::dropBuild()
{
    if (m_build) {
        QMutexLocker lock(&m_build->mutex);
        m_build->cancelled = true;
        if (m_build->running)
            m_build->running->interrupt();
    }
    if (m_buildThread) {
        // The thread names nothing of the box; still, it is waited for, so that no build outlives
        // the program (it stops at its next row once interrupted).
        m_buildThread->wait();
        m_buildThread = nullptr;
    }
    m_build.reset();
    m_queryWaiting = false;
    m_moveWhenFound = false;
}

const QuickFindIndex& QuickFindBox::index()
{
    if (m_build)
        takeBuilt(true);
    if (m_stale) {
        m_stale = false;
        m_index = QuickFindIndex();
        m_failureReported = false;
        // A failure stays in the index and comes back with every query as its error.
        if (m_connection)
            (void)m_index.build(*m_connection);
    }
    return m_index;
}

void QuickFindBox::textWasChanged()
{
    // An empty box leaves the results as they are, as New Search does.
    if (text().trimmed().isEmpty()) {
        m_queryTimer->stop();
        m_queryWaiting = false;
        return;
    }
    // The index still being built: the text is queried as soon as it is there.
    if (m_build) {
        m_queryWaiting = true;
        return;
    }
    // A query already waiting takes the text as it is when it runs.
    if (m_queryTimer->isActive())
        return;
    m_queryTimer->start(throttleDelay(m_sinceQuery.isValid() ? m_sinceQuery.elapsed() : -1, queryInterval));
}

void QuickFindBox::findNow()
{
    m_queryTimer->stop();
    m_queryWaiting = false;
    if (!text().trimmed().isEmpty())
        runQuery();
}

void QuickFindBox::runQuery()
{
    m_sinceQuery.start();
    const SearchResult result = quickFind(index(), text(), common::currentLanguage());
    emit found(result);
    // Each query on an index that failed fails alike: the user hears of it once, not at every key.
    if (!m_index.isBuilt() && !m_failureReported) {
        m_failureReported = true;
        emit indexFailed(result.error);
    }
}

bool QuickFindBox::moveToResults()
{
    QAbstractItemView* view = m_results.data();
    if (!view || !view->isVisible() || !view->isEnabled() || !view->model() || view->model()->rowCount() == 0)
        return false;
    view->setFocus(Qt::TabFocusReason);
    // A window that is not active yet gets no focus event, which would leave the grid without a
    // current row for Enter to open.
    if (!view->currentIndex().isValid())
        view->setCurrentIndex(view->model()->index(0, 0));
    return true;
}

bool QuickFindBox::event(QEvent* event)
{
    // Enter and Esc belong to the box while it has the focus, not to the window's Find Now and
    // New Search; Esc in an empty box still starts a new search.
    if (event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || (key == Qt::Key_Escape && !text().isEmpty())) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void QuickFindBox::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        if (!text().isEmpty()) {
            clear();
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_build) {
            // Answered, and the rows entered, once the index is there; keys typed meanwhile echo.
            m_queryWaiting = !text().trimmed().isEmpty();
            m_moveWhenFound = m_queryWaiting;
            return;
        }
        findNow();
        moveToResults();
        return;
    case Qt::Key_Down:
        if (moveToResults())
            return;
        break;
    default:
        break;
    }
    QLineEdit::keyPressEvent(event);
}

bool QuickFindBox::focusNextPrevChild(bool next)
{
    if (next && moveToResults())
        return true;
    return QLineEdit::focusNextPrevChild(next);
}

} // namespace search
