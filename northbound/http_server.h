#pragma once
// The northbound HTTP server: "/metrics" (Prometheus text) and "/status.json",
// read-only, served in the program's own event loop from what the station
// status keeps, so a request costs one rendering and never holds the poll tick.
//
// It speaks just enough HTTP/1.0 and 1.1 for GET and HEAD, and reads every
// request itself: a request is bounded in size and in time from its first byte,
// so no client can hold a connection by trickling bytes, and a full house of
// connections makes room for a new one rather than turning it away.
#include <QHostAddress>
#include <QObject>

#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>

class QTcpServer;
class QTcpSocket;
class QTimer;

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

class NorthboundServer : public QObject {
public:
    // A request (line, headers and any body) of this size or more closes its connection.
    static constexpr qint64 MaxRequestBytes = 16 * 1024;

    // Why a connection was closed without its answer (the label of the refusal counter).
    enum class Refusal { TooLarge, TooSlow, Idle, Crowded, Malformed, Unread, Count };
    static const char* RefusalLabel(Refusal r);

    // Set before Listen.
    // At most this many connections, and this many from any one address; a new
    // connection beyond either closes the one (of that address, or of all) that
    // has gone longest without a whole request.
    int maxConnections = 32;
    int maxPerAddress = 8;
    // A request must be whole (its blank line, and any body) this long after its
    // first byte, or after the connection opened for the first request.
    int requestMs = 5000;
    // A kept connection with no request begun is closed after this long.
    int idleMs = 60000;
    // A client that leaves this much of its answers unread is closed rather
    // than given more: its answers would otherwise pile up in memory.
    qint64 maxUnreadBytes = 4 * 1024 * 1024;
    // Refusals are told here, at most one line every logIntervalMs with the count
    // since the last line; nullptr: not told.
    std::FILE* log = nullptr;
    int logIntervalMs = 60000;

    explicit NorthboundServer(const StationStatus& status, QObject* parent = nullptr);
    ~NorthboundServer() override;

    // Starts listening; on failure says why in `error`.
    bool Listen(const ListenAddress& where, std::string& error);
    quint16 Port() const { return port_; }
    int Connections() const { return static_cast<int>(connections_.size()); }
    long long Refused(Refusal r) const { return refused_[static_cast<std::size_t>(r)]; }
    // The server's own figures in the Prometheus text format.
    std::string Metrics() const;

private:
    struct Connection;
    void Accept();
    void Read(Connection& c);
    // Answers every whole request in the buffer; false when the connection is gone.
    bool Serve(Connection& c);
    void Answer(Connection& c, const QByteArray& method, const QByteArray& target, bool close);
    void Refuse(Connection& c, Refusal why);
    void Drop(QTcpSocket* socket);
    void WriteLog();

    const StationStatus& status_;
    QTcpServer* listener_ = nullptr;
    quint16 port_ = 0;
    std::map<QTcpSocket*, std::unique_ptr<Connection>> connections_;
    unsigned long long stamp_ = 0; // rises with every connection and whole request
    std::array<long long, static_cast<std::size_t>(Refusal::Count)> refused_{};
    // The refusals not yet told, and the last one's address and reason.
    long long untold_ = 0;
    std::string lastRefused_;
    QTimer* logTimer_ = nullptr;
    bool logQuiet_ = false; // a line went out less than logIntervalMs ago
};

} // namespace kestro
