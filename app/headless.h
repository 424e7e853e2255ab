#pragma once
// Kestro without a window: the set-up and comms settings loaded as the program
// loads them, the port opened at once, the summary polled until SIGTERM or
// SIGINT, the automatic log as configured, and the northbound interface when
// asked for. What a window would show goes to standard error.
#include <QObject>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "northbound/http_server.h"
#include "northbound/station_status.h"
#include "ui/screen.h"
#include "ui/services.h"

class QTimer;

namespace kestro {

// Messages go to a stream; nobody is there to answer, so every question gets
// the answer that changes nothing: OK to a notice, Cancel to OK/Cancel, No to
// Yes/No, no file, no help, and a screen shown modally is closed at once.
class StreamDialogs : public ui::IDialogs {
public:
    explicit StreamDialogs(std::FILE* out) : out_(out) {}
    void Message(const ui::MessageSpec& box, std::function<void(ui::Answer)> done = {}) override;
    void ChooseFile(const ui::FileSpec& choice, std::function<void(std::string)> done) override;
    void ShowHelp(int) override {}
    void ShowModal(ui::Screen& screen, std::function<void(ui::ModalResult)> done = {}) override;
    int messages = 0;

private:
    std::FILE* out_;
};

// Runs timers on real timers, as the window's binder does.
class TimerRunner : public QObject {
public:
    explicit TimerRunner(ui::Screen& screen, QObject* parent = nullptr);
    explicit TimerRunner(const std::vector<ui::Timer*>& timers, QObject* parent = nullptr);
    void Stop();

private:
    std::vector<QTimer*> timers_;
};

class Poller;

// The northbound interface of a running poller: the station status watching
// its polling and the server rendering it.
struct Northbound {
    explicit Northbound(Poller& poller);
    ~Northbound();
    Poller& poller;
    StationStatus status;
    NorthboundServer server;
};
// Starts the interface when asked for (nullptr and no error when not). A
// listening address other than loopback is warned about on `log`; an address
// that cannot be listened on gives nullptr and the reason in `error`.
std::unique_ptr<Northbound> StartNorthbound(Poller& poller, const std::optional<ListenAddress>& listen,
                                            std::FILE* log, std::string& error);

class AlarmJournal;
// The station status takes its alarm counts from the journal, and each unit's
// state and its start as the journal last recorded them before this run.
void ConnectJournal(StationStatus& status, const AlarmJournal& journal);

class TSerialComms;
// The poller hears of every message the port delivers (it asks the next unit at
// once when LineSpeed is on) and is woken after a unit's delay on a real timer
// living as long as `context`.
void ConnectLineSpeed(Poller& poller, TSerialComms& comms, QObject* context);

// Exit codes: 0 after SIGTERM or SIGINT; 1 when the port or the listening
// address cannot be opened; 3 when the open port is lost.
int RunHeadless(const std::optional<ListenAddress>& listen);

} // namespace kestro
