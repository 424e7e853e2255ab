#pragma once
// The northbound HTTP server: "/metrics" (Prometheus text) and "/status.json",
// read-only, served in the program's own event loop from what the station
// status keeps, so a request costs one rendering and never holds the poll tick.
#include <QAbstractHttpServer>
#include <QHostAddress>

#include <string>

namespace kestro {

class StationStatus;

// Where to listen, from "--listen": "ADDRESS:PORT", "[IPv6]:PORT" or a bare
// PORT (loopback). `explicitAddress` says an address was given.
struct ListenAddress {
    QHostAddress address = QHostAddress::LocalHost;
    quint16 port = 0;
    bool explicitAddress = false;
};
bool ParseListen(const std::string& text, ListenAddress& where, std::string& error);
// True for an address only this machine can reach.
bool IsLoopback(const QHostAddress& address);

class NorthboundServer : public QAbstractHttpServer {
public:
    // A request (line, headers and any body) of this size or more closes its connection.
    static constexpr qint64 MaxRequestBytes = 16 * 1024;
    // Connections beyond this many are closed at once; a connection that sends
    // nothing for idleMs is closed. Set before Listen.
    int maxConnections = 32;
    int idleMs = 60000;
    // A client that leaves this much of its answers unread is closed rather
    // than given more: its answers would otherwise pile up in memory.
    qint64 maxUnreadBytes = 4 * 1024 * 1024;

    explicit NorthboundServer(const StationStatus& status, QObject* parent = nullptr);

    // Starts listening; on failure says why in `error`.
    bool Listen(const ListenAddress& where, std::string& error);
    quint16 Port() const { return port_; }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    const StationStatus& status_;
    quint16 port_ = 0;
};

} // namespace kestro
