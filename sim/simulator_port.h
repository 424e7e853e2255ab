#pragma once
// Runs a simulated station behind a serial line: a fresh pseudo-terminal whose
// other side the program (or a test) opens like a serial port, or a real serial
// device for driving a second computer over a null-modem cable.
//
// The port has its own thread. It reads command lines, lets the station answer,
// waits the turnaround time (plus the unit's own reply delay) and then sends the
// reply at the line's pace: ten bits per character at the baud rate, so a reply
// of N characters at 9600 baud takes about N milliseconds to arrive. A command
// is paced the same way on its way in: its turnaround begins only when its last
// character would have crossed the line.
#include "sim/station.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace kestro::sim {

struct PortOptions {
    int baud = 9600;       // pace of commands and replies; 0: no pacing at all (fast tests)
    int turnaroundMs = 0;  // from the command's carriage return to the reply's first character
};

class SimulatorPort {
public:
    explicit SimulatorPort(Station station);
    explicit SimulatorPort(std::shared_ptr<Station> station);
    ~SimulatorPort(); // stops the port
    SimulatorPort(const SimulatorPort&) = delete;
    SimulatorPort& operator=(const SimulatorPort&) = delete;

    // Opens a fresh pseudo-terminal and starts answering on it. False, with the
    // reason, when no pseudo-terminal can be had or the port already runs.
    bool Start(const PortOptions& options, std::string* error = nullptr);
    // Answers on a serial device instead, set to the options' baud rate (raw, 8N1).
    bool StartOnDevice(const std::string& device, const PortOptions& options, std::string* error = nullptr);
    // Stops the thread and closes the line. Safe to call twice.
    void Stop();
    bool Running() const { return running_; }

    // The path to open: the pseudo-terminal's slave side (e.g. /dev/pts/7) or the device.
    const std::string& slavePath() const { return path_; }

    Station& station() { return *station_; }

    // Command lines received since the start (whatever the station made of them).
    long CommandsReceived() const { return commands_; }
    // Command lines done with since the start: answered to the last character,
    // left unanswered, or their answer dropped. A test on a fake clock waits for
    // this to catch up before it lets time pass, instead of sleeping.
    long CommandsSettled() const { return settled_; }
    // Replies put on the line to their last character since the start.
    long RepliesSent() const { return replies_; }

private:
    bool StartThread(const PortOptions& options);
    void Run();

    std::shared_ptr<Station> station_;
    PortOptions options_;
    std::string path_;
    int fd_ = -1;        // master side or device
    int slaveFd_ = -1;   // kept open so the line survives the program closing and reopening it
    int wakeRead_ = -1, wakeWrite_ = -1;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<bool> stop_{false};
    std::atomic<long> commands_{0};
    std::atomic<long> settled_{0};
    std::atomic<long> replies_{0};
};

} // namespace kestro::sim
