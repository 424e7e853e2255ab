#pragma once
// The link layer as every screen sees it: send one command line, read the last
// message received, and write the capture file. The comms dialog provides it;
// tests may provide their own.
#include <string>

namespace kestro {

class ILink {
public:
    virtual ~ILink() = default;
    // Clears the last message, appends the carriage return, captures "[out]" and transmits.
    virtual void SendString(const std::string& command) = 0;
    // The last complete message received (">" through line feed); empty after a send.
    virtual const std::string& RxText() const = 0;
    virtual bool CaptureOn() const = 0;
    // Writes one capture line; callers call it only while capture is on.
    virtual void WriteCapture(const std::string& text, const std::string& tag) = 0;
    virtual void ToggleCaptureFile(const std::string& fileName) = 0;

    // The program never has two commands on the line: the exchange that sends
    // raises this and the reply or the time-out that ends it lowers it, so any
    // screen can tell whether the line is free, whoever sent.
    bool CommandOutstanding() const { return outstanding_; }
    void SetCommandOutstanding(bool on) { outstanding_ = on; }

private:
    bool outstanding_ = false;
};

// The captions a capture button and its label show.
inline const char* CaptureButtonCaption(bool on) { return on ? "Disable &I/O Capture File" : "Enable &I/O Capture File"; }
inline const char* CaptureLabelCaption(bool on) { return on ? "Capture enabled" : "Capture disabled"; }

} // namespace kestro
