#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QThread;

namespace db {

// SQLite's full integrity check of a database file (indexes compared with their tables, see
// integrityProblems) on a thread of its own, so that a window shows at once
// however large the file is. The result comes back once, on the thread that started the check,
// through `finished`: the problems found, empty when the file is sound. Cancelling, starting
// another check or destroying the object stops a check under way, waits for its thread and drops
// its result.
class BackgroundCheck : public QObject
{
    Q_OBJECT
public:
    explicit BackgroundCheck(QObject* parent = nullptr);
    ~BackgroundCheck() override;

    void start(const QString& path);
    void cancel();
    // The file of the check under way or last finished; empty when none.
    QString path() const { return m_path; }

signals:
    void finished(const QString& path, const QStringList& problems);

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    QThread* m_thread = nullptr;
    QString m_path;
    quint64 m_run = 0; // numbers the checks, so that a cancelled one's result is dropped
};

} // namespace db
