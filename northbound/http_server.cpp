/*
 * Serves the two read-only pages over plain TCP sockets driven by Qt signals. Accept takes each
 * new socket, makes room under the per-address and overall limits, and gives it a Connection with
 * one single-shot timer. Each readyRead goes to Read, which appends to the connection's buffer and
 * lets Serve parse every whole request in it, handing each to Answer. Every way out goes through
 * Drop, which erases the Connection, so a reference to one is dead after Refuse or Drop. Refusals
 * are counted per reason for Metrics and reported through WriteLog, which a second timer holds to
 * one line per interval.
 */
#include "northbound/http_server.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <memory>

#include "northbound/station_status.h"

namespace kestro {

namespace {

// Only the two pages that Answer serves with 200 reach this. "/metrics" gets the Prometheus text
// exposition type, and anything else gets the JSON type.
QByteArray TypeOf(const QByteArray& path)
{
    return path == "/metrics" ? QByteArray("text/plain; version=0.0.4; charset=utf-8")
                              : QByteArray("application/json");
}

// One row per refusal reason. label is the value of the reason label on the refusal counter, and
// words is the phrase that follows the peer's address in the log line.
struct RefusalRow {
    NorthboundServer::Refusal refusal;
    const char* label; // the metric's
    const char* words; // the log's
};
// RowOf looks rows up by value. Their order therefore only sets the order of the counter's series
// in Metrics and which row stands in for an unknown reason.
constexpr RefusalRow kRefusals[] = {
    {NorthboundServer::Refusal::TooLarge, "too_large", "a request of 16 KiB or more"},
    {NorthboundServer::Refusal::TooSlow, "too_slow", "no whole request in time"},
    {NorthboundServer::Refusal::Idle, "idle", "idle"},
    {NorthboundServer::Refusal::Crowded, "crowded", "room made for a newer connection"},
    {NorthboundServer::Refusal::Malformed, "malformed", "not an HTTP/1.0 or 1.1 GET or HEAD request"},
    {NorthboundServer::Refusal::Unread, "unread", "its answers left unread"},
};

// A linear search over the rows. A value with no row, such as Refusal::Count, falls back to the
// first row, TooLarge.
const RefusalRow& RowOf(NorthboundServer::Refusal r)
{
    for (const RefusalRow& row : kRefusals)
        if (row.refusal == r) return row;
    return kRefusals[0];
}

// The end of a request's header block (after its blank line); -1 while it has not come.
qsizetype HeaderEnd(const QByteArray& buffer)
{
    const qsizetype crlf = buffer.indexOf("\r\n\r\n");
    const qsizetype lf = buffer.indexOf("\n\n");
    if (crlf < 0 && lf < 0) return -1;
    // When both endings are present, the one that finishes first wins. With "\r\n\r\n" at 14 and
    // "\n\n" at 40, 14 + 2 < 40, so the end is 18. A lone "\n\n" at 10 gives 12. The result is the
    // first byte after the blank line, where any body begins.
    if (lf < 0 || (crlf >= 0 && crlf + 2 < lf)) return crlf + 4;
    return lf + 2;
}

// Any code other than 200, 400 or 404 gets the 405 line. These four are the only codes this file
// passes.
QByteArray StatusLine(int code)
{
    switch (code) {
    case 200: return "HTTP/1.1 200 OK\r\n";
    case 400: return "HTTP/1.1 400 Bad Request\r\n";
    case 404: return "HTTP/1.1 404 Not Found\r\n";
    default: return "HTTP/1.1 405 Method Not Allowed\r\n";
    }
}

} // namespace

// Per-socket state, owned through connections_ and keyed by its socket. Its timer is a child of
// the socket, so the timer goes when the socket is deleted.
struct NorthboundServer::Connection {
    QTcpSocket* socket = nullptr;
    QHostAddress peer;
    QByteArray buffer;
    QTimer* timer = nullptr;
    bool inRequest = true;          // the first request's time runs from the connection
    bool closing = false;           // answered for the last time: nothing more is read
    unsigned long long stamp = 0;   // when it opened or last brought a whole request
};

const char* NorthboundServer::RefusalLabel(Refusal r) { return RowOf(r).label; }

bool IsLoopback(const QHostAddress& address) { return address.isLoopback(); }

// Accepts "[IPv6]:PORT", "HOST:PORT" split at the last colon, or a bare port. `where` is reset
// first, so nothing from an earlier call remains in it.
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
    // The length test comes first, so std::stoi never sees more than five digits and cannot
    // overflow. Inputs such as "0", "65536" and "80a" all fail here.
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos
        || std::stoi(port) < 1 || std::stoi(port) > 65535) {
        error = "\"" + text + "\" has no port from 1 to 65535";
        return false;
    }
    where.port = static_cast<quint16>(std::stoi(port));
    // A bare port such as "9100" has no colon, so it keeps the loopback default with
    // explicitAddress false. Any colon means an address was written, so ":9100" ends up with an
    // empty host, which setAddress rejects.
    if (!host.empty() || text.find(':') != std::string::npos) {
        QHostAddress a;
        // "localhost" is taken as the IPv4 loopback address rather than resolved by name.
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

NorthboundServer::NorthboundServer(const StationStatus& status, QObject* parent) : QObject(parent), status_(status)
{
    // The log timer is single-shot. WriteLog starts it after each line, and its timeout ends the
    // quiet spell and writes one summary of whatever was refused in the meantime.
    logTimer_ = new QTimer(this);
    logTimer_->setSingleShot(true);
    connect(logTimer_, &QTimer::timeout, this, [this] {
        logQuiet_ = false;
        if (untold_ > 0) WriteLog();
    });
}

NorthboundServer::~NorthboundServer()
{
    // Each socket's signals are detached from this object first. A socket that emits disconnected
    // while it is being destroyed afterwards then cannot call Drop on a server that is already
    // half gone.
    for (auto& [socket, c] : connections_) socket->disconnect(this);
}

bool NorthboundServer::Listen(const ListenAddress& where, std::string& error)
{
    // The QTcpServer is a child of this object and is deleted at once if it cannot listen, so a
    // failed call leaves listener_ as it was.
    auto* server = new QTcpServer(this);
    if (!server->listen(where.address, where.port)) {
        error = "cannot listen on " + where.address.toString().toStdString() + ":" + std::to_string(where.port) + ": "
                + server->errorString().toStdString();
        delete server;
        return false;
    }
    listener_ = server;
    // serverPort gives the port actually bound, which differs from where.port when that is 0.
    port_ = server->serverPort();
    connect(server, &QTcpServer::newConnection, this, &NorthboundServer::Accept);
    return true;
}

void NorthboundServer::Accept()
{
    // Drains every pending socket, because one newConnection signal may stand for several
    // connections.
    while (QTcpSocket* socket = listener_->nextPendingConnection()) {
        auto c = std::make_unique<Connection>();
        c->socket = socket;
        c->peer = socket->peerAddress();
        c->stamp = ++stamp_;
        // Room first: the one of this address, else of all, that has gone longest
        // without a whole request makes way, so a client that asks and is done
        // always gets in, however many others hang on.
        auto stalest = [this](const QHostAddress* of) {
            Connection* oldest = nullptr;
            int n = 0;
            for (auto& [s, other] : connections_) {
                if (of && other->peer != *of) continue;
                ++n;
                if (!oldest || other->stamp < oldest->stamp) oldest = other.get();
            }
            return std::make_pair(oldest, n);
        };
        // The per-address limit is applied before the overall one. The newcomer is not in
        // connections_ yet, so n counts only existing connections. With maxPerAddress 8 and eight
        // open from this peer, the stalest of them is refused as Crowded and the newcomer becomes
        // the eighth. Refuse drops the old connection at once, so the second search sees the room
        // the first made.
        if (auto [oldest, n] = stalest(&c->peer); oldest && n >= maxPerAddress) Refuse(*oldest, Refusal::Crowded);
        if (auto [oldest, n] = stalest(nullptr); oldest && n >= maxConnections) Refuse(*oldest, Refusal::Crowded);
        // Limits below 1 leave room for no connection at all, so the newcomer is closed without
        // any refusal being counted.
        if (maxConnections < 1 || maxPerAddress < 1) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Qt then keeps at most MaxRequestBytes unread in the socket between reads. Serve applies
        // the same bound to the connection's own buffer.
        socket->setReadBufferSize(MaxRequestBytes);
        c->timer = new QTimer(socket);
        c->timer->setSingleShot(true);
        // The first request's time runs from now, which matches inRequest starting as true.
        c->timer->start(requestMs);
        // The lambda captures the socket, not the Connection, and looks it up again, because the
        // Connection may have been erased before the timer fires. Only a request that is under way
        // counts as a TooSlow refusal. An idle kept connection, or one whose last answer has not
        // drained, is dropped uncounted.
        connect(c->timer, &QTimer::timeout, this, [this, socket] {
            const auto it = connections_.find(socket);
            if (it == connections_.end()) return;
            Connection& conn = *it->second;
            if (conn.inRequest && !conn.closing) Refuse(conn, Refusal::TooSlow);
            else Drop(socket); // idle between requests, or an answer never taken: no refusal
        });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            const auto it = connections_.find(socket);
            if (it != connections_.end()) Read(*it->second);
        });
        // Drop looks the socket up first, so a second call for the same socket does nothing.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { Drop(socket); });
        connections_.emplace(socket, std::move(c));
        // Bytes that came with the connection are read now.
        if (socket->bytesAvailable() > 0) Read(*connections_[socket]);
    }
}

// Erasing destroys the Connection first. Aborting discards any answer not yet written. The socket
// is deleted later because Drop often runs inside one of that socket's own signals.
void NorthboundServer::Drop(QTcpSocket* socket)
{
    const auto it = connections_.find(socket);
    if (it == connections_.end()) return;
    connections_.erase(it);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void NorthboundServer::Refuse(Connection& c, Refusal why)
{
    // The counter and the pending log count rise before the drop. lastRefused_ keeps only the
    // latest peer and reason, for the summary line.
    ++refused_[static_cast<std::size_t>(why)];
    ++untold_;
    lastRefused_ = c.peer.toString().toStdString() + ": " + RowOf(why).words;
    Drop(c.socket); // c is gone now
    // While quiet, nothing is written now; the log timer's timeout writes the accumulated count
    // later.
    if (!logQuiet_) WriteLog();
}

void NorthboundServer::WriteLog()
{
    // With no log set, the pending count is still cleared and the quiet spell still starts. For
    // example, three refusals inside the interval after a line give a single line at its end,
    // saying 3 connections and naming the last.
    if (log && untold_ > 0) {
        if (untold_ == 1)
            std::fprintf(log, "kestro: northbound: closed a connection from %s\n", lastRefused_.c_str());
        else
            std::fprintf(log, "kestro: northbound: closed %lld connections without an answer, the last from %s\n",
                         untold_, lastRefused_.c_str());
        std::fflush(log);
    }
    untold_ = 0;
    // Whatever comes before the interval is over is told in one line at its end.
    logQuiet_ = true;
    logTimer_->start(logIntervalMs);
}

void NorthboundServer::Read(Connection& c)
{
    // Everything waiting is read even on a closing connection, so its bytes are drained and thrown
    // away rather than left in the socket.
    const QByteArray data = c.socket->readAll();
    if (c.closing || data.isEmpty()) return;
    if (!c.inRequest) {
        // A request's time runs from its first byte, however slowly the rest comes.
        c.inRequest = true;
        c.timer->start(requestMs);
    }
    c.buffer += data;
    // Serve's result is not needed here: Read does nothing after it, whether c was dropped, is
    // closing or is kept.
    Serve(c);
}

bool NorthboundServer::Serve(Connection& c)
{
    // Loops so that every pipelined request already in the buffer is answered. Each pass returns
    // when it needs more bytes or when the connection ends.
    for (;;) {
        // Blank lines between requests are allowed before a request line.
        qsizetype lead = 0;
        while (lead < c.buffer.size() && (c.buffer[lead] == '\r' || c.buffer[lead] == '\n')) ++lead;
        if (lead > 0) c.buffer.remove(0, lead);
        const qsizetype headEnd = HeaderEnd(c.buffer);
        if (headEnd < 0) {
            // A full buffer: a request longer than any this server takes.
            if (c.buffer.size() >= MaxRequestBytes) {
                Refuse(c, Refusal::TooLarge);
                return false;
            }
            return true;
        }
        // Lines are split on LF only. Trimming each line removes a trailing CR, so CRLF and bare
        // LF headers parse alike.
        const QList<QByteArray> lines = c.buffer.left(headEnd).split('\n');
        const QList<QByteArray> words = lines.front().trimmed().split(' ');
        // The request line must be exactly three space-separated words, with a target starting
        // with "/". Any non-empty method passes here, and Answer sorts out the rest.
        bool ok = words.size() == 3 && !words[0].isEmpty() && words[1].startsWith('/');
        const QByteArray version = ok ? words[2] : QByteArray();
        ok = ok && (version == "HTTP/1.1" || version == "HTTP/1.0");
        qint64 bodyBytes = 0;
        // HTTP/1.0 always closes after its answer. No keep-alive header is looked at; a close
        // token can only add a close.
        bool close = version == "HTTP/1.0";
        for (qsizetype i = 1; ok && i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            if (line.isEmpty()) continue;
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0) {
                ok = false;
                break;
            }
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed().toLower();
            if (name == "content-length") {
                // A repeated Content-Length overwrites the earlier one. A value that is not a
                // whole number, or is negative, makes the request malformed.
                bodyBytes = value.toLongLong(&ok);
                ok = ok && bodyBytes >= 0;
            } else if (name == "transfer-encoding") {
                ok = false; // no bodies are taken, least of all of unknown length
            } else if (name == "connection") {
                for (const QByteArray& token : value.split(','))
                    if (token.trimmed() == "close") close = true;
            }
        }
        if (!ok) {
            // One plain answer, then the connection ends: what follows cannot be told apart.
            ++refused_[static_cast<std::size_t>(Refusal::Malformed)];
            ++untold_;
            lastRefused_ = c.peer.toString().toStdString() + ": " + RowOf(Refusal::Malformed).words;
            if (!logQuiet_) WriteLog();
            const QByteArray body = "not a request this server takes: GET or HEAD /metrics or /status.json\n";
            c.socket->write(StatusLine(400) + "Content-Type: text/plain\r\nContent-Length: "
                            + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
            c.closing = true;
            c.buffer.clear();
            c.inRequest = false;
            // The request timer now bounds how long the 400 may take to drain before the timeout
            // drops the connection.
            c.timer->start(requestMs);
            c.socket->disconnectFromHost();
            return false;
        }
        // Checked as soon as the headers are in, before the body arrives. A 200-byte head with
        // Content-Length 16200 totals 16400, which is past 16384, so it is refused at once.
        if (headEnd + bodyBytes >= MaxRequestBytes) {
            Refuse(c, Refusal::TooLarge);
            return false;
        }
        if (c.buffer.size() < headEnd + bodyBytes) return true; // the body is still coming
        // The body is discarded unread, since no page takes one.
        c.buffer.remove(0, headEnd + bodyBytes);
        // A whole request renews the stamp, so a busy connection is the one that survives when
        // Accept makes room.
        c.stamp = ++stamp_;
        // Checked before answering: a client already more than maxUnreadBytes behind would only
        // pile up another page.
        if (c.socket->bytesToWrite() > maxUnreadBytes) {
            Refuse(c, Refusal::Unread);
            return false;
        }
        Answer(c, words[0], words[1], close);
        if (close) {
            // The answer is written out, then the connection ends; its timer
            // bounds how long a client that reads nothing may keep it.
            c.closing = true;
            c.buffer.clear();
            c.inRequest = false;
            c.timer->start(idleMs);
            c.socket->disconnectFromHost();
            return false;
        }
        // Leftover bytes are the start of a pipelined request, whose time runs from now. An empty
        // buffer means the connection waits idle for up to idleMs.
        c.inRequest = !c.buffer.isEmpty();
        c.timer->start(c.inRequest ? requestMs : idleMs);
    }
}

void NorthboundServer::Answer(Connection& c, const QByteArray& method, const QByteArray& target, bool close)
{
    // The query string is ignored, so "/metrics?x=1" is served as "/metrics".
    QByteArray path = target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
    const QByteArray ending = close ? "Connection: close\r\n\r\n" : "\r\n";
    // For HEAD, the headers, including the body's Content-Length, go out without the body.
    auto plain = [&](int code, const QByteArray& body, const QByteArray& extra) {
        c.socket->write(StatusLine(code) + "Content-Type: text/plain\r\nContent-Length: "
                        + QByteArray::number(body.size()) + "\r\n" + extra + ending
                        + (method == "HEAD" ? QByteArray() : body));
    };
    // The path is checked before the method, so "POST /other" gets 404, not 405.
    if (path != "/metrics" && path != "/status.json") {
        plain(404, "not found: try /metrics or /status.json\n", {});
        return;
    }
    if (method != "GET" && method != "HEAD") {
        plain(405, "read-only: GET or HEAD\n", "Allow: GET, HEAD\r\n");
        return;
    }
    QByteArray body;
    // The server's own refusal and connection figures are appended after the station's.
    if (path == "/metrics") body = QByteArray::fromStdString(status_.Metrics() + Metrics());
    else body = QByteArray::fromStdString(status_.StatusJson());
    c.socket->write(StatusLine(200) + "Content-Type: " + TypeOf(path) + "\r\nContent-Length: "
                    + QByteArray::number(body.size()) + "\r\n" + ending);
    if (method != "HEAD") c.socket->write(body);
}

std::string NorthboundServer::Metrics() const
{
    // Idle has no series. Each of the other five reasons always gets a line, including when its
    // count is zero.
    std::string out = "# HELP kestro_northbound_refusals_total Connections the northbound server closed without "
                      "answering their request, by reason.\n# TYPE kestro_northbound_refusals_total counter\n";
    for (const RefusalRow& r : kRefusals)
        if (r.refusal != Refusal::Idle)
            out += std::string("kestro_northbound_refusals_total{reason=\"") + r.label + "\"} "
                   + std::to_string(Refused(r.refusal)) + "\n";
    out += "# HELP kestro_northbound_connections Connections open to the northbound server.\n"
           "# TYPE kestro_northbound_connections gauge\n";
    // The count includes connections that are still draining their last answer.
    out += "kestro_northbound_connections " + std::to_string(connections_.size()) + "\n";
    return out;
}

} // namespace kestro
