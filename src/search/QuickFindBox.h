#pragma once

#include "search/QuickFindIndex.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>

class QAbstractItemView;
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
class QuickFindBox : public QLineEdit
{
    Q_OBJECT
public:
    static constexpr int queryInterval = 150;
    // After a new database, the index is built once the window has had time to show itself.
    static constexpr int buildDelay = 200;

    explicit QuickFindBox(QWidget* parent = nullptr);
    ~QuickFindBox() override;

    // The database searched (nullptr: none). Its index is built afresh when the program is idle,
    // or at the first query if that comes sooner.
    void setConnection(db::Connection* connection);
    // Where Down, Tab and Enter go when it holds rows.
    void setResultsView(QAbstractItemView* view);

    // Runs the query for the text now instead of waiting.
    void findNow();
    // The index of the current database, built first if it is not.
    const QuickFindIndex& index();

signals:
    // The rows for the text, best first; `error` set when the database could not be read.
    void found(const search::SearchResult& result);
    // The index could not be built, for `error`: once for each build, after the first query that
    // met it; every query on that index still comes with the error in `found`.
    void indexFailed(const QString& error);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void textWasChanged();
    void runQuery();
    void buildIndex();
    bool moveToResults();

    db::Connection* m_connection = nullptr;
    QuickFindIndex m_index;
    bool m_stale = true;
    bool m_failureReported = false; // indexFailed was sent for the index as built
    QTimer* m_queryTimer;
    QTimer* m_buildTimer;
    QElapsedTimer m_sinceQuery;
    QPointer<QAbstractItemView> m_results;
};

} // namespace search
