#pragma once
// The real comms dialog and link layer, counting the lines it sends and the
// messages it receives, so that a test on the fake clock can wait until the line
// has settled (every command taken up by the station on the other side, every
// answer it gave received) before it lets time pass. Waiting on that, rather
// than on a fixed stretch of real time, keeps a loaded machine from turning a
// slow answer into a time-out, and a silent unit costs no real time at all.
#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "serial/comms.h"
#include "sim/simulator_port.h"

namespace kestro::test {

class WatchedComms : public TSerialComms {
public:
    explicit WatchedComms(ui::IDialogs& dialogs) : TSerialComms(dialogs)
    {
        Serial1.OnMessage = [this, handle = Serial1.OnMessage](const std::string& m) {
            ++received_;
            if (handle) handle(m);
        };
    }

    void SendString(const std::string& command) override
    {
        if (beforeSend) beforeSend(command);
        ++sent_;
        lines.push_back(command);
        TSerialComms::SendString(command);
    }

    // What the station on the line has done so far: command lines settled (answered
    // in full or left unanswered) and replies sent, both counted from when it started.
    struct LineCounts {
        long settled = 0;
        long replies = 0;
    };
    // Counts from here on against this line (a station that has heard nothing yet).
    void Watch(std::function<LineCounts()> line)
    {
        line_ = std::move(line);
        sentBase_ = sent_;
        receivedBase_ = received_;
    }
    void Watch(const sim::SimulatorPort& port)
    {
        Watch([&port] { return LineCounts{port.CommandsSettled(), port.RepliesSent()}; });
    }

    // Nothing is on its way in either direction. A lost or closed port carries nothing.
    bool LineSettled() const
    {
        if (PortLost() || !Serial1.Active()) return true;
        if (!line_) return false;
        const LineCounts c = line_();
        return c.settled >= sent_ - sentBase_ && received_ - receivedBase_ >= c.replies;
    }

    // Lets the serial thread deliver until `done` holds, or the line has settled
    // when no condition is given. The limit only keeps a broken line from hanging
    // the test; it is never reached when the station does its part.
    void WaitUntil(const std::function<bool()>& done = {}, int limitMs = 3000)
    {
        QElapsedTimer t;
        t.start();
        for (;;) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (done ? done() : LineSettled()) return;
            if (t.elapsed() >= limitMs) return;
            ::usleep(100);
        }
    }

    std::vector<std::string> lines; // every command line sent, in order
    // Told of each command line before it goes (a test may look at who is waiting).
    std::function<void(const std::string&)> beforeSend;
    long Sent() const { return sent_; }
    long Received() const { return received_; }

private:
    std::function<LineCounts()> line_;
    long sent_ = 0, received_ = 0;
    long sentBase_ = 0, receivedBase_ = 0;
};

} // namespace kestro::test
