/*
 * Answers HTTP requests on the loopback address from a thread of its own. The constructor starts
 * the thread, moves the QTcpServer into it and creates a LoopbackWorker there, which gathers each
 * request head, records it, looks up its route and writes the answer. The routes and recorded
 * requests are shared with the calling thread and are touched only under m_mutex. Construction and
 * destruction both wait for the server's thread, so the port is known before the first use and the
 * sockets are gone before the thread ends.
 */
#include "support/LoopbackServer.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace testsupport
{

namespace
{

QByteArray reasonOf(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 304:
        return "Not Modified";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

} // namespace

// Serves the connections; lives in the server's thread.
class LoopbackWorker : public QObject
{
public:
    // As a child of the server the worker must be created in the server's thread; Qt does not
    // allow a parent in another thread.
    LoopbackWorker(LoopbackServer& owner, QTcpServer& server)
        : QObject(&server)
        , m_owner(owner)
    {
        QObject::connect(&server, &QTcpServer::newConnection, this, [this, &server] {
            // One signal may stand for several waiting connections, so all of them are taken.
            while (QTcpSocket* socket = server.nextPendingConnection())
                serve(socket);
        });
    }

private:
    void serve(QTcpSocket* socket)
    {
        // A request can arrive in several pieces. The buffer is shared with the readyRead handler
        // and lives as long as that connection does.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            *buffer += socket->readAll();
            // The blank line ends the request head; until it arrives, the handler waits for more
            // data.
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0 || buffer->isEmpty())
                return;
            const QByteArray head = buffer->left(end);
            buffer->clear();
            answer(socket, head);
        });
    }

    void answer(QTcpSocket* socket, const QByteArray& head)
    {
        // Recorded before anything is written, so a client that has its answer can already find
        // the request in requests().
        m_owner.record(QString::fromLatin1(head));
        const QList<QByteArray> lines = head.split('\n');
        // For "GET /va.dat HTTP/1.1" the second part, /va.dat, is the path. value() gives an empty
        // text instead of failing when a part is absent.
        const QList<QByteArray> request = lines.value(0).trimmed().split(' ');
        const QString path = QString::fromLatin1(request.value(1));
        QByteArray ifNoneMatch;
        for (const QByteArray& line : lines) {
            // Header names are matched in any case, but the value is taken from the original line
            // because the ETag comparison is exact.
            if (line.toLower().startsWith("if-none-match:"))
                ifNoneMatch = line.mid(line.indexOf(':') + 1).trimmed();
        }
        bool found = false;
        LoopbackServer::Route route = m_owner.route(path, &found);
        if (!found) {
            route = LoopbackServer::Route {};
            route.status = 404;
            route.body = "not found";
        }
        if (!route.etag.isEmpty() && ifNoneMatch == route.etag) {
            route.status = 304;
            route.body.clear();
        }
        QByteArray response
            = "HTTP/1.1 " + QByteArray::number(route.status) + ' ' + reasonOf(route.status) + "\r\n";
        // Announces the full body even for Cut, which is how the client can tell that the download
        // broke off.
        response += "Content-Length: " + QByteArray::number(route.body.size()) + "\r\nConnection: close\r\n";
        if (!route.etag.isEmpty())
            response += "ETag: " + route.etag + "\r\n";
        for (const auto& [name, value] : route.headers)
            response += name + ": " + value + "\r\n";
        response += "\r\n";
        socket->write(response);
        switch (route.behaviour) {
        case LoopbackServer::Route::Behaviour::Stall:
            return; // silent until the client gives up
        case LoopbackServer::Route::Behaviour::Cut:
            socket->write(route.body.left(route.body.size() / 2));
            socket->flush();
            // abort() throws away unsent data, so the headers and the half body get up to a second
            // to leave first.
            socket->waitForBytesWritten(1000);
            socket->abort();
            return;
        case LoopbackServer::Route::Behaviour::Normal:
            break;
        }
        if (route.bytesPer10Ms <= 0) {
            socket->write(route.body);
            socket->disconnectFromHost(); // after what is written has gone
            return;
        }
        // A child of the socket, so the timer goes when the connection does.
        auto* timer = new QTimer(socket);
        auto offset = std::make_shared<qint64>(0);
        const QByteArray body = route.body;
        const qint64 step = route.bytesPer10Ms;
        QPointer<QTcpSocket> guarded(socket);
        QObject::connect(timer, &QTimer::timeout, socket, [guarded, timer, offset, body, step] {
            if (!guarded)
                return;
            // With a body of 250 bytes and a step of 100, the ticks send 100, 100 and 50; the
            // offset is then 300, past the end, and the connection closes.
            guarded->write(body.mid(*offset, step));
            *offset += step;
            if (*offset >= body.size()) {
                timer->stop();
                guarded->disconnectFromHost();
            }
        });
        timer->start(10);
    }

    LoopbackServer& m_owner;
};

LoopbackServer::LoopbackServer()
{
    // The thread's event loop must be running, or the blocking call below would never return.
    m_thread.start();
    auto* server = new QTcpServer;
    server->moveToThread(&m_thread);
    m_server = server;
    // Waits until listening has been tried, so isListening() and url() can be used as soon as the
    // constructor returns.
    QMetaObject::invokeMethod(
        server,
        [this, server] {
            // Loopback only: nothing outside this machine can reach it.
            if (server->listen(QHostAddress::LocalHost, 0))
                m_port = server->serverPort();
            new LoopbackWorker(*this, *server); // a child of the server, freed with it
        },
        Qt::BlockingQueuedConnection);
}

LoopbackServer::~LoopbackServer()
{
    QTcpServer* server = m_server;
    // The server and its sockets belong to the other thread and have to be closed and deleted
    // there, before quit() ends its event loop.
    QMetaObject::invokeMethod(
        server,
        [server] {
            server->close();
            // Open connections (a stalled one) end with it.
            for (QTcpSocket* socket : server->findChildren<QTcpSocket*>())
                socket->abort();
            delete server;
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

QString LoopbackServer::url(const QString& path) const
{
    // The path is filled in last, so a percent sign in it is not taken for a placeholder.
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
}

void LoopbackServer::setRoute(const QString& path, const Route& route)
{
    QMutexLocker lock(&m_mutex);
    // Replaces an earlier route for the same path; an answer already under way keeps its own copy.
    m_routes.insert(path, route);
}

void LoopbackServer::removeRoute(const QString& path)
{
    QMutexLocker lock(&m_mutex);
    m_routes.remove(path);
}

QStringList LoopbackServer::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

LoopbackServer::Route LoopbackServer::route(const QString& path, bool* found) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_routes.constFind(path);
    *found = it != m_routes.cend();
    // Returns a copy, so the lock is not held while a slow answer is sent.
    return *found ? *it : Route {};
}

void LoopbackServer::record(const QString& request)
{
    QMutexLocker lock(&m_mutex);
    m_requests.append(request);
}

} // namespace testsupport
