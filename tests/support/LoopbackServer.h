#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>

#include <memory>

class QTcpServer;

namespace testsupport
{

// A small HTTP/1.1 server on 127.0.0.1 for download tests and benchmarks, in a thread of its own so
// that a test may wait for a child process while it serves. Only GET; every path is looked up in
// the routes given before or while it runs. It stops with the object.
class LoopbackServer
{
public:
    // How a path is answered.
    struct Route {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers; // extra headers (Location, ETag, ...)
        // 304 without a body when the request's If-None-Match is this ETag (sent with 200 as ETag).
        QByteArray etag;
        enum class Behaviour {
            Normal,
            Stall, // headers and nothing more: the connection stays open and silent
            Cut, // the announced length, then half the body and the connection closed
        } behaviour
            = Behaviour::Normal;
        // Bytes per 10 ms, to make a download last; 0: as fast as the socket takes them.
        qint64 bytesPer10Ms = 0;
    };

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // False when no port on 127.0.0.1 could be had.
    bool isListening() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:PORT" followed by `path` ("/va.dat").
    QString url(const QString& path) const;

    void setRoute(const QString& path, const Route& route);
    void removeRoute(const QString& path);
    // The request lines and headers received so far, one text per request.
    QStringList requests() const;

private:
    friend class LoopbackWorker;
    Route route(const QString& path, bool* found) const;
    void record(const QString& request);

    mutable QMutex m_mutex;
    QHash<QString, Route> m_routes;
    QStringList m_requests;
    quint16 m_port = 0;
    QThread m_thread;
    QTcpServer* m_server = nullptr; // lives in m_thread
};

} // namespace testsupport
