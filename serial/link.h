#pragma once
// The link layer as every screen sees it: send one command line, read the last
// message received, and write the capture file. The comms dialog provides it;
// tests may provide their own.
//
// The link is also the line's one arbiter. Every sender (a screen's loop or its
// change, the main window's polling, the background watch, the sampling, the
// automatic log) writes its commands through WriteCommand and nowhere else; a
// command is written only when no reply is awaited, or when the sender itself
// awaits the last one and gives it up. The sender that wrote holds the line
// until its reply or its time-out ends the command (EndCommand); any other is
// told to wait and asks again on a later tick.
#include <string>

namespace kestro {

class ILink {
public:
    virtual ~ILink() = default;
    // The last complete message received (">" through line feed); empty after a send.
    virtual const std::string& RxText() const = 0;
    virtual bool CaptureOn() const = 0;
    // Writes one capture line; callers call it only while capture is on.
    virtual void WriteCapture(const std::string& text, const std::string& tag) = 0;
    virtual void ToggleCaptureFile(const std::string& fileName) = 0;

    // ---- The line's turns --------------------------------------------------------------
    // A sender as the arbiter knows it: any address that stays the same for the
    // sender's life (the sender's exchange).
    using Sender = const void*;

    // The line would be `who`'s now: nobody awaits a reply, or `who` does.
    bool MayWrite(Sender who) const { return holder_ == nullptr || holder_ == who; }
    // Writes `command` for `who` when the line is its: the line is then `who`'s
    // until EndCommand. False, with nothing written, while another's reply is awaited.
    bool WriteCommand(Sender who, const std::string& command)
    {
        if (!MayWrite(who)) return false;
        holder_ = who;
        SendString(command);
        return true;
    }
    // `who`'s command is over (answered, timed out or abandoned); the line is free
    // for the next. Nothing when the line is not `who`'s.
    void EndCommand(Sender who)
    {
        if (holder_ == who) holder_ = nullptr;
    }

    // A reply is awaited, whoever sent: any part of the program can tell whether
    // the line is free.
    bool CommandOutstanding() const { return holder_ != nullptr; }
    // Marks the line as taken by a command the program did not send through its
    // own senders (a tool or a test standing for one), or frees it again.
    void SetCommandOutstanding(bool on) { holder_ = on ? &foreign_ : nullptr; }

protected:
    // Clears the last message, appends the carriage return, captures "[out]" and
    // transmits. Only the arbiter above writes: a sender asks WriteCommand.
    virtual void SendString(const std::string& command) = 0;

private:
    Sender holder_ = nullptr;
    char foreign_ = 0;
};

// The captions a capture button and its label show.
inline const char* CaptureButtonCaption(bool on) { return on ? "Disable &I/O Capture File" : "Enable &I/O Capture File"; }
inline const char* CaptureLabelCaption(bool on) { return on ? "Capture enabled" : "Capture disabled"; }

} // namespace kestro
