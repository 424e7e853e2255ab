#include "northbound/http_server.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <memory>

#include "northbound/station_status.h"

namespace kestro {

namespace {

// Accepts connections and watches each one's bytes before the HTTP layer reads
// them: the HTTP layer would otherwise buffer a request of any size until it is
// whole. A request ends at its blank line (the server takes no bodies), so a
// connection that sends the limit or more without one is closed; so is one
// that idles, and any beyond the connection limit.
class GuardedTcpServer : public QTcpServer {
public:
    GuardedTcpServer(QObject* parent, int maxConnections, int idleMs)
        : QTcpServer(parent), maxConnections_(maxConnections), idleMs_(idleMs)
    {
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        if (live_ >= maxConnections_) {
            socket->abort();
            socket->deleteLater();
            return;
        }
        ++live_;
        connect(socket, &QObject::destroyed, this, [this] { --live_; });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        socket->setReadBufferSize(NorthboundServer::MaxRequestBytes);

        auto* idle = new QTimer(socket);
        idle->setSingleShot(true);
        idle->setInterval(idleMs_);
        connect(idle, &QTimer::timeout, socket, [socket] { socket->abort(); });
        idle->start();

        // Bytes since the end of the last request's header block, and the last
        // three bytes seen, so a blank line split across reads is still found.
        struct Seen {
            qint64 sinceEnd = 0;
            QByteArray tail;
        };
        auto seen = std::make_shared<Seen>();
        // Connected before the HTTP layer's own reader, so it runs first.
        connect(socket, &QTcpSocket::readyRead, socket, [socket, seen, idle] {
            if (!socket->isOpen()) return;
            idle->start();
            const QByteArray chunk = socket->peek(socket->bytesAvailable());
            const QByteArray text = seen->tail + chunk;
            const qsizetype end = text.lastIndexOf("\r\n\r\n");
            if (end >= 0) seen->sinceEnd = text.size() - (end + 4);
            else seen->sinceEnd += chunk.size();
            seen->tail = text.right(3);
            // A full buffer means the HTTP layer is not taking the bytes either: a
            // request it still waits the rest of, longer than any this server takes.
            if (seen->sinceEnd >= NorthboundServer::MaxRequestBytes
                || socket->bytesAvailable() >= NorthboundServer::MaxRequestBytes)
                // After the HTTP layer's own reader has run, which would complain of a closed socket.
                QMetaObject::invokeMethod(socket, [socket] { socket->abort(); }, Qt::QueuedConnection);
        });
        addPendingConnection(socket);
    }

private:
    int maxConnections_;
    int idleMs_;
    int live_ = 0;
};

QByteArray TypeOf(const QByteArray& path)
{
    return path == "/metrics" ? QByteArray("text/plain; version=0.0.4; charset=utf-8")
                              : QByteArray("application/json");
}

} // namespace

bool IsLoopback(const QHostAddress& address) { return address.isLoopback(); }

bool ParseListen(const std::string& text, ListenAddress& where, std::string& error)
{
    where = ListenAddress{};
    std::string host, port = text;
    if (!text.empty() && text.front() == '[') {
        const auto close = text.find("]:");
        if (close == std::string::npos) {
            error = "an IPv6 address is written [ADDRESS]:PORT";
            return false;
        }
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    } else if (const auto colon = text.rfind(':'); colon != std::string::npos) {
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos
        || std::stoi(port) < 1 || std::stoi(port) > 65535) {
        error = "\"" + text + "\" has no port from 1 to 65535";
        return false;
    }
    where.port = static_cast<quint16>(std::stoi(port));
    if (!host.empty() || text.find(':') != std::string::npos) {
        QHostAddress a;
        if (host == "localhost") a = QHostAddress::LocalHost;
        else if (!a.setAddress(QString::fromStdString(host))) {
            error = "\"" + host + "\" is not an IP address";
            return false;
        }
        where.address = a;
        where.explicitAddress = true;
    }
    return true;
}

NorthboundServer::NorthboundServer(const StationStatus& status, QObject* parent)
    : QAbstractHttpServer(parent), status_(status)
{
}

bool NorthboundServer::Listen(const ListenAddress& where, std::string& error)
{
    auto* server = new GuardedTcpServer(this, maxConnections, idleMs);
    if (!server->listen(where.address, where.port)) {
        error = "cannot listen on " + where.address.toString().toStdString() + ":" + std::to_string(where.port) + ": "
                + server->errorString().toStdString();
        delete server;
        return false;
    }
    port_ = server->serverPort();
    bind(server);
    return true;
}

bool NorthboundServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    const QByteArray path = request.url().path().toUtf8();
    if (path != "/metrics" && path != "/status.json") return false;
    QHttpServerResponder responder = makeResponder(request, socket);
    const auto method = request.method();
    if (method != QHttpServerRequest::Method::Get && method != QHttpServerRequest::Method::Head) {
        responder.write("read-only: GET or HEAD\n", {{"Content-Type", "text/plain"}, {"Allow", "GET, HEAD"}},
                        QHttpServerResponder::StatusCode::MethodNotAllowed);
        return true;
    }
    if (socket->bytesToWrite() > maxUnreadBytes) {
        QMetaObject::invokeMethod(socket, [socket] { socket->abort(); }, Qt::QueuedConnection);
        return true;
    }
    const QByteArray body =
        QByteArray::fromStdString(path == "/metrics" ? status_.Metrics() : status_.StatusJson());
    if (method == QHttpServerRequest::Method::Head) {
        responder.writeStatusLine();
        responder.writeHeader("Content-Type", TypeOf(path));
        responder.writeHeader("Content-Length", QByteArray::number(body.size()));
        responder.writeBody("", 0);
        return true;
    }
    responder.write(body, {{"Content-Type", TypeOf(path)}});
    return true;
}

void NorthboundServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    makeResponder(request, socket)
        .write("not found: try /metrics or /status.json\n", {{"Content-Type", "text/plain"}},
               QHttpServerResponder::StatusCode::NotFound);
}

} // namespace kestro
