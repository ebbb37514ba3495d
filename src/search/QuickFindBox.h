#pragma once

#include "search/QuickFindIndex.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>

#include <memory>

class QAbstractItemView;
class QThread;
class QTimer;

namespace db {
class Connection;
}

namespace search {

// How long to wait before the next query when the last one ran `sinceLastMs` ago (negative: never)
// and queries run at most every `intervalMs`: at once, or when the interval is over.
[[nodiscard]] int throttleDelay(qint64 sinceLastMs, int intervalMs);

// txtQuickFind: one line for whatever the crew has (UN number, orange plate, HIN, label, card code,
// a name in any language). As the user types it runs the quick find, at most once every
// queryInterval ms and never while a key is being handled, and hands on the rows. Down, Tab and
// Enter move into the results; Esc empties the box.
//
// The index of a database file is built on a thread of its own, over a read-only connection that
// thread opens itself (a connection never crosses threads), so that the box takes keys at once
// after start however large the database is. Text typed meanwhile is queried as soon as the index
// is there; Enter pressed meanwhile goes to the results then.
class QuickFindBox : public QLineEdit
{
    Q_OBJECT
public:
    static constexpr int queryInterval = 150;

    explicit QuickFindBox(QWidget* parent = nullptr);
    ~QuickFindBox() override;

    // The database searched (nullptr: none). The index of its file is built afresh at once, off
    // this thread; a connection without a file (a database held in memory) is indexed on this
    // thread at the first query.
    void setConnection(db::Connection* connection);
    // Where Down, Tab and Enter go when it holds rows.
    void setResultsView(QAbstractItemView* view);

    // Runs the query for the text now instead of waiting; waits for an index still being built.
    void findNow();
    // The index of the current database, waited for or built first if it is not there yet.
    const QuickFindIndex& index();
    // True while the index is being built off this thread.
    bool isBuilding() const;

signals:
    // The rows for the text, best first; `error` set when the database could not be read.
    void found(const search::SearchResult& result);
    // The index could not be built, for `error`: once for each build, after the first query that
    // met it; every query on that index still comes with the error in `found`.
    void indexFailed(const QString& error);
    // The index of the current database is there (built or failed), e.g. for a benchmark.
    void indexReady();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct Build;

    void textWasChanged();
    void runQuery();
    void startBuild();
    // Takes the finished build's index (waiting for it when `wait`); false when none is finished.
    bool takeBuilt(bool wait);
    void buildFinished();
    // Stops a build under way and forgets it; its result is never used.
    void dropBuild();
    bool moveToResults();

    db::Connection* m_connection = nullptr;
    QuickFindIndex m_index;
    bool m_stale = true;
    bool m_failureReported = false; // indexFailed was sent for the index as built
    bool m_queryWaiting = false;    // typed while the index was being built
    bool m_moveWhenFound = false;   // Enter pressed while the index was being built
    std::shared_ptr<Build> m_build;
    QThread* m_buildThread = nullptr;
    QTimer* m_queryTimer;
    QElapsedTimer m_sinceQuery;
    QPointer<QAbstractItemView> m_results;
};

} // namespace search
