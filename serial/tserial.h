#pragma once
// The serial port component: owns one port, applies the line settings, writes
// text, and turns what arrives into events that run in the main thread. In
// message mode a background thread assembles the received bytes into whole
// messages, so everything above this class only ever sees complete replies.
//
// All public members are for the main thread. Event handlers always run in the
// main thread; the background thread waits while each one runs.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "serial/assembler.h"

class QObject;

namespace kestro::ui {
class IDialogs;
}

namespace kestro::serial {

enum eParity { paNone, PaOdd, paEven, paMark, paSpace };
enum eDataBits { d7bit, d8bit };
enum eStopBits { st1bit, st2bit };
enum eFlowControl { fcNone, fcRTS_CTS, fcDTR_DSR, fcXON_XOF };
enum eOpModes { rxNormal, rxMessage };
enum eNotifyErr { neDialog, neEvent, neNone };

// Signal numbers passed to OnSignalChange.
constexpr int SignalCTS = 0;
constexpr int SignalDSR = 1;
constexpr int SignalRLSD = 2; // receive-line-signal-detect (DCD)

class TSerial;

// What the thread and the main thread share about the open port. Held by
// shared pointer so a hand-over still queued in the main thread never outlives it.
struct TPortLink {
    std::mutex mutex;
    std::condition_variable changed;
    bool active = false;     // the port is open for the thread
    bool closing = false;    // the main thread is closing the port
    bool waiting = false;    // the thread may be using the port handle
    bool terminated = false; // the component is being destroyed
    int fd = -1;
    std::uint64_t generation = 0; // one per open, so nothing crosses from one open to the next
    std::vector<int> orphans;     // handles the thread closes itself (see TSerial::Close)

    bool Stopped(std::uint64_t gen) const { return terminated || closing || !active || generation != gen; }
};

// Waits for port events and, in message mode, reads and assembles bytes. Each
// event is handed to the main thread and the thread waits until its handler
// has run (or a close starts) before it goes on.
class TEventThread {
public:
    explicit TEventThread(TSerial& serial);
    ~TEventThread(); // terminates and joins
    TEventThread(const TEventThread&) = delete;
    TEventThread& operator=(const TEventThread&) = delete;

    // Started on the first open, then woken by every open.
    void Resume();

private:
    void Execute();
    void StartSession(int fd);
    void WaitForEvents(int fd, std::uint64_t gen);
    void CheckModemEvents(int fd, std::uint64_t gen);
    void CheckRxData(int fd, std::uint64_t gen);
    int ReadMessages(int fd, std::uint64_t gen);
    void Fail(std::uint64_t gen, int code);
    bool Deliver(std::uint64_t gen, std::function<void()> handler);

    TSerial& serial_;
    std::shared_ptr<TPortLink> link_;
    std::thread thread_;

    // State of the current open, touched only by the thread.
    TMessageAssembler assembler_;
    bool sessionFailed_ = false;
    int rxSeen_ = 0;          // bytes waiting when OnRxData was last raised
    bool modemLines_ = false; // the device reports modem lines (a pty does not)
    bool lineState_[3] = {};  // CTS, DSR, RLSD as last reported
    bool ringState_ = false;
    bool counters_ = false;   // the driver keeps break and ring counters
    int breaks_ = 0;
    int rings_ = 0;
};

class TSerial {
public:
    TSerial();
    ~TSerial();
    TSerial(const TSerial&) = delete;
    TSerial& operator=(const TSerial&) = delete;

    // Message boxes for neDialog and for a refused baud rate; nothing is shown without one.
    void SetDialogs(ui::IDialogs* dialogs) { dialogs_ = dialogs; }

    int Port() const { return port_; }
    void SetPort(int value);
    int Baudrate() const { return baudrate_; }
    void SetBaudrate(int value);
    eParity Parity() const { return parity_; }
    void SetParity(eParity value);
    eDataBits DataBits() const { return dataBits_; }
    void SetDataBits(eDataBits value);
    eStopBits StopBits() const { return stopBits_; }
    void SetStopBits(eStopBits value);
    std::uint16_t RxQueueSize() const { return rxQueueSize_; }
    void SetRxQueueSize(std::uint16_t value);
    std::uint16_t TxQueueSize() const { return txQueueSize_; }
    void SetTxQueueSize(std::uint16_t value);
    eFlowControl FlowMode() const { return flowMode_; }
    void SetFlowMode(eFlowControl value);
    bool CheckParity() const { return checkParity_; }
    void SetCheckParity(bool value);
    eOpModes RxEventMode() const { return rxEventMode_; }
    void SetRxEventMode(eOpModes value) { rxEventMode_ = value; }
    char MessageStartChar() const { return messageStartChar_; }
    void SetMessageStartChar(char value) { messageStartChar_ = value; }
    char MessageEndChar() const { return messageEndChar_; }
    void SetMessageEndChar(char value) { messageEndChar_ = value; }
    std::uint16_t MessageAppendCount() const { return messageAppendCount_; }
    void SetMessageAppendCount(std::uint16_t value) { messageAppendCount_ = value; }
    eNotifyErr NotifyErrors() const { return notifyErrors_; }
    void SetNotifyErrors(eNotifyErr value) { notifyErrors_ = value; }

    int ErrorCode() const { return errorCode_; }
    int RxWaiting() const;
    int TxWaiting() const;

    bool Active() const { return fd_ >= 0; }
    void SetActive(bool value);
    // True once the open port has gone away (device unplugged, line hung up).
    // The port stays Active until its owner closes it; a new open clears this.
    bool Failed() const { return failed_; }

    std::string DeviceName() const; // "COM%d"
    std::string DevicePath() const; // what that name opens on this machine

    void WriteString(const std::string& text);
    std::string ReadString();
    void AbortReads();
    // Line 0 is RTS, line 1 is DTR.
    void SetLine(int line, bool state);

    std::function<void()> OnRxData;
    std::function<void()> OnTxEmpty;
    std::function<void(const std::string&)> OnMessage;
    std::function<void()> OnError;
    std::function<void()> OnBreak;
    std::function<void()> OnRing;
    std::function<void(int signal, bool state)> OnSignalChange;
    // Writes finish inside WriteString, so this is never raised.
    std::function<void()> OnWriteCompleted;
    // Opens the device (path, open flags) and returns the descriptor, or -1 with
    // errno set; empty: the system's open. A test puts in a failure it cannot make
    // otherwise (a permission problem, when it runs as root).
    std::function<int(const std::string&, int)> OpenDevice;

private:
    friend class TEventThread;

    void Open();
    void Close();
    void ReopenIfActive();
    void ApplyLineSettings();
    void ReportError(int code);
    void ShowError(const std::string& text);
    void WakeThread();

    ui::IDialogs* dialogs_ = nullptr;

    int port_ = 1;
    int baudrate_ = 9600;
    eParity parity_ = paNone;
    eDataBits dataBits_ = d7bit;
    eStopBits stopBits_ = st1bit;
    std::uint16_t rxQueueSize_ = 1024;
    std::uint16_t txQueueSize_ = 1024;
    eFlowControl flowMode_ = fcNone;
    bool checkParity_ = true;
    // Read by the thread as it goes, so changes take effect without a reopen.
    std::atomic<eOpModes> rxEventMode_ = rxNormal;
    std::atomic<char> messageStartChar_ = 2;
    std::atomic<char> messageEndChar_ = 3;
    std::atomic<std::uint16_t> messageAppendCount_ = 0;
    eNotifyErr notifyErrors_ = neDialog;
    int errorCode_ = 0;

    int fd_ = -1; // the main thread's handle; the thread uses link_->fd
    std::atomic<bool> failed_ = false;
    // Whether OnMessage is assigned, as last seen by the main thread: the thread
    // may not look at the handler itself.
    std::atomic<bool> messageWanted_ = false;
    std::atomic<bool> txPending_ = false; // a write awaits its OnTxEmpty

    std::shared_ptr<TPortLink> link_;
    int wake_[2] = {-1, -1}; // written to release the thread's wait
    std::unique_ptr<QObject> receiver_; // lives in the main thread; hand-overs run there
    std::unique_ptr<TEventThread> thread_;
};

} // namespace kestro::serial
