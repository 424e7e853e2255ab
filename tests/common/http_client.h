#pragma once
// What the tests that talk to the program over HTTP share: a small client that
// lets the event loop run while it waits, and the Prometheus text exposition
// format read line by line.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QRegularExpression>
#include <QString>
#include <QTcpSocket>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kestro::test {

// ---- A small HTTP client that lets the event loop run while it waits ----------------------------

struct HttpReply {
    int status = 0;             // 0: no status line came back
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;
    bool closedEarly = false;   // no whole reply came back
    bool closedByServer = false; // the server closed the connection (not a time-out)
};

// A chunked body, whole: the chunks joined; false while the last chunk has not come.
inline bool Dechunk(const QByteArray& in, QByteArray& body)
{
    body.clear();
    qsizetype at = 0;
    for (;;) {
        const qsizetype lineEnd = in.indexOf("\r\n", at);
        if (lineEnd < 0) return false;
        bool ok = false;
        const qsizetype size = in.mid(at, lineEnd - at).split(';').front().trimmed().toLongLong(&ok, 16);
        if (!ok) return false;
        if (size == 0) return true;
        if (in.size() < lineEnd + 2 + size + 2) return false;
        body += in.mid(lineEnd + 2, size);
        at = lineEnd + 2 + size + 2;
    }
}

inline HttpReply Exchange(quint16 port, const QByteArray& request, int timeoutMs = 5000)
{
    HttpReply r;
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    QElapsedTimer t;
    t.start();
    // A refused connection ends the wait at once (nobody listens yet).
    while ((s.state() == QAbstractSocket::HostLookupState || s.state() == QAbstractSocket::ConnectingState)
           && t.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (s.state() != QAbstractSocket::ConnectedState) return r;
    // Written in pieces, as a large request arrives: the server may close between them.
    for (qsizetype at = 0; at < request.size() && s.state() == QAbstractSocket::ConnectedState && t.elapsed() < timeoutMs;
         at += 65536) {
        s.write(request.mid(at, 65536));
        while (s.bytesToWrite() > 0 && s.state() == QAbstractSocket::ConnectedState && t.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    const bool head = request.startsWith("HEAD ");
    QByteArray in;
    qsizetype headerEnd = -1;
    long long length = -1;
    while (t.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        in += s.readAll();
        if (headerEnd < 0 && (headerEnd = in.indexOf("\r\n\r\n")) >= 0) {
            const QList<QByteArray> lines = in.left(headerEnd).split('\n');
            const QList<QByteArray> status = lines.front().trimmed().split(' ');
            if (status.size() >= 2) r.status = status[1].toInt();
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon < 0) continue;
                r.headers[lines[i].left(colon).trimmed().toLower().toStdString()] =
                    lines[i].mid(colon + 1).trimmed().toStdString();
            }
            const auto cl = r.headers.find("content-length");
            length = cl == r.headers.end() ? 0 : std::stoll(cl->second);
        }
        // A server that streams its answer (Prometheus's API does) sends it in chunks.
        if (headerEnd >= 0 && !head && r.headers.count("transfer-encoding")
            && r.headers.at("transfer-encoding") == "chunked") {
            QByteArray body;
            if (Dechunk(in.mid(headerEnd + 4), body)) {
                r.body = body.toStdString();
                return r;
            }
            if (s.state() != QAbstractSocket::UnconnectedState) continue;
        }
        if (headerEnd >= 0 && (head || in.size() - headerEnd - 4 >= length)) {
            if (!head) r.body = in.mid(headerEnd + 4, length).toStdString();
            return r;
        }
        if (s.state() == QAbstractSocket::UnconnectedState) {
            in += s.readAll();
            r.closedByServer = true;
            break;
        }
    }
    r.closedEarly = true;
    if (headerEnd >= 0) r.body = in.mid(headerEnd + 4).toStdString();
    return r;
}

inline HttpReply Get(quint16 port, const std::string& path, const char* method = "GET")
{
    return Exchange(port, QByteArray(method) + " " + QByteArray::fromStdString(path)
                              + " HTTP/1.1\r\nHost: localhost\r\n\r\n");
}

// ---- The exposition format, read line by line -------------------------------------------------

struct Sample {
    std::string name;
    std::map<std::string, std::string> labels;
    double value = 0;
};

// Every line is a HELP, a TYPE or a sample of a family whose TYPE came first;
// label values are quoted with \\, \" and \n escaped; values are numbers.
// Failures are returned as text so the test shows the line.
inline std::vector<Sample> ParseExposition(const std::string& text, std::string& problem)
{
    static const QRegularExpression help(R"(^# HELP ([a-zA-Z_:][a-zA-Z0-9_:]*) .+$)");
    static const QRegularExpression type(R"(^# TYPE ([a-zA-Z_:][a-zA-Z0-9_:]*) (counter|gauge|histogram|summary|untyped)$)");
    static const QRegularExpression sample(R"(^([a-zA-Z_:][a-zA-Z0-9_:]*)(\{(.*)\})? ([-+0-9.eE]+|NaN|[+-]Inf)$)");
    static const QRegularExpression label(R"re(([a-zA-Z_][a-zA-Z0-9_]*)="((?:[^"\\\n]|\\[\\"n])*)"(,|$))re");
    std::vector<Sample> out;
    std::set<std::string> typed;
    if (text.empty() || text.back() != '\n') problem = "the text does not end with a line feed";
    for (const QString& line : QString::fromStdString(text).split('\n', Qt::SkipEmptyParts)) {
        if (line.startsWith("# HELP")) {
            if (!help.match(line).hasMatch()) problem = "bad HELP: " + line.toStdString();
            continue;
        }
        if (line.startsWith("# TYPE")) {
            const auto m = type.match(line);
            if (!m.hasMatch()) problem = "bad TYPE: " + line.toStdString();
            else if (!typed.insert(m.captured(1).toStdString()).second) problem = "TYPE twice: " + line.toStdString();
            continue;
        }
        const auto m = sample.match(line);
        if (!m.hasMatch()) {
            problem = "bad sample: " + line.toStdString();
            continue;
        }
        Sample s;
        s.name = m.captured(1).toStdString();
        if (!typed.count(s.name)) problem = "sample before its TYPE: " + line.toStdString();
        bool ok = false;
        s.value = m.captured(4).toDouble(&ok);
        if (!ok) problem = "bad value: " + line.toStdString();
        const QString labels = m.captured(3);
        qsizetype at = 0;
        while (at < labels.size()) {
            const auto l = label.match(labels, at, QRegularExpression::NormalMatch,
                                       QRegularExpression::AnchorAtOffsetMatchOption);
            if (!l.hasMatch()) {
                problem = "bad labels: " + line.toStdString();
                break;
            }
            s.labels[l.captured(1).toStdString()] = l.captured(2).toStdString();
            at = l.capturedEnd();
        }
        out.push_back(s);
    }
    return out;
}

// The value of one family's sample for the unit at an address; NaN when absent.
inline double Of(const std::vector<Sample>& samples, const std::string& name, const std::string& address = {})
{
    for (const Sample& s : samples)
        if (s.name == name && (address.empty() || (s.labels.count("address") && s.labels.at("address") == address)))
            return s.value;
    return std::nan("");
}

} // namespace kestro::test
