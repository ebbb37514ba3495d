#include "search/QuickFindBox.h"

#include "common/Settings.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>

namespace search {

int throttleDelay(qint64 sinceLastMs, int intervalMs)
{
    if (sinceLastMs < 0 || sinceLastMs >= intervalMs)
        return 0;
    return int(intervalMs - sinceLastMs);
}

QuickFindBox::QuickFindBox(QWidget* parent)
    : QLineEdit(parent), m_queryTimer(new QTimer(this)), m_buildTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("txtQuickFind"));
    setPlaceholderText(QStringLiteral("UN number, name, HIN, orange plate…"));
    setClearButtonEnabled(true);
    // Long enough for any name or code; what is typed beyond adds nothing a substance could match.
    setMaxLength(400);
    m_queryTimer->setSingleShot(true);
    m_buildTimer->setSingleShot(true);
    connect(m_queryTimer, &QTimer::timeout, this, &QuickFindBox::runQuery);
    connect(m_buildTimer, &QTimer::timeout, this, [this] {
        if (m_stale)
            buildIndex();
    });
    connect(this, &QLineEdit::textChanged, this, &QuickFindBox::textWasChanged);
}

QuickFindBox::~QuickFindBox() = default;

void QuickFindBox::setConnection(db::Connection* connection)
{
    m_connection = connection;
    m_stale = true;
    m_index = QuickFindIndex();
    if (isVisible())
        m_buildTimer->start(buildDelay);
}

void QuickFindBox::setResultsView(QAbstractItemView* view)
{
    m_results = view;
}

const QuickFindIndex& QuickFindBox::index()
{
    if (m_stale)
        buildIndex();
    return m_index;
}

void QuickFindBox::buildIndex()
{
    m_stale = false;
    m_buildTimer->stop();
    m_index = QuickFindIndex();
    m_failureReported = false;
    // A failure stays in the index and comes back with every query as its error.
    if (m_connection)
        (void)m_index.build(*m_connection);
}

void QuickFindBox::textWasChanged()
{
    // An empty box leaves the results as they are, as New Search does.
    if (text().trimmed().isEmpty()) {
        m_queryTimer->stop();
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

void QuickFindBox::showEvent(QShowEvent* event)
{
    QLineEdit::showEvent(event);
    if (m_stale && !m_buildTimer->isActive())
        m_buildTimer->start(buildDelay);
}

bool QuickFindBox::focusNextPrevChild(bool next)
{
    if (next && moveToResults())
        return true;
    return QLineEdit::focusNextPrevChild(next);
}

} // namespace search
