#pragma once
// A trace of what a scenario put on the wire: every line sent and received with
// the tick it went on the line, the capture file's lines as the program's own
// link layer writes them, and the message boxes asked and answered.
//
// A tick is 50 ms of the fake clock since the recording began, so a trace does
// not depend on the wall clock or on thread timing. One line each:
//
//     <tick> out <the command, without its carriage return>
//     <tick> in  <the reply as the unit put it on the line>
//     <tick> cap <the capture file's line>
//     <tick> box <title> | <text>
//     <tick> ans <the answer given>
//     <tick> note <what the scenario did or saw: an operator's action, a screen opened, a file>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "serial/comms.h"
#include "support/clock.h"
#include "support/freshness.h"
#include "support/folder.h"
#include "tests/common/scripted_dialogs.h"
#include "tests/common/wire_tap.h"

namespace kestro::test {

// Control characters written out, so that every line of a trace is one line of text.
inline std::string Visible(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else if (c == '\\') out += "\\\\";
        else if (c < 0x20 || c >= 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else out += static_cast<char>(c);
    }
    return out;
}

inline const char* AnswerName(ui::Answer a)
{
    switch (a) {
    case ui::Answer::OK: return "OK";
    case ui::Answer::Cancel: return "Cancel";
    case ui::Answer::Yes: return "Yes";
    case ui::Answer::No: return "No";
    }
    return "?";
}

class TraceRecorder : public WireTap {
public:
    // The main window's fake link writes the "[out]" capture line of each command
    // itself, as the program's link layer does; the screens' fake link leaves it
    // to the recorder.
    TraceRecorder(FakeClock& clock, bool linkCapturesSent) : clock_(clock), linkCapturesSent_(linkCapturesSent) {}
    ~TraceRecorder() override
    {
        if (capture_.CaptureOn()) capture_.ToggleCaptureFile(kCaptureFile);
    }

    // Begins the trace at tick 0 (now), with a fresh capture file in the program folder.
    void Start()
    {
        origin_ = MsOf(clock_.Now());
        lines_.clear();
        if (capture_.CaptureOn()) capture_.ToggleCaptureFile(kCaptureFile);
        std::remove(ProgramFile(kCaptureFile).c_str());
        captureRead_ = 0;
        capture_.ToggleCaptureFile(kCaptureFile);
        ReadCapture(); // the file's "[start]" line
        lines_.clear();
        recording_ = true;
    }
    void Stop() { recording_ = false; }

    void Note(const std::string& text) { Add("note", text); }

    // The trace so far, one line each, ending in a line feed.
    std::string Text() const
    {
        std::string out;
        for (const auto& l : lines_) out += l + "\n";
        return out;
    }

    void Sent(const std::string& line) override
    {
        if (!recording_) return;
        Add("out", Visible(line));
        if (!linkCapturesSent_) Capture(line + "\r", "[out]");
    }
    void Received(const std::string& message) override
    {
        if (!recording_) return;
        Add("in ", Visible(message));
        Capture(message, "[ in]");
    }
    void Captured(const std::string& text, const std::string& tag) override
    {
        if (recording_) Capture(text, tag);
    }
    void Asked(const ui::MessageSpec& box) override
    {
        if (recording_) Add("box", Visible(box.title) + " | " + Visible(box.text));
    }
    void Answered(ui::Answer answer) override
    {
        if (recording_) Add("ans", AnswerName(answer));
    }

private:
    static constexpr const char* kCaptureFile = "TraceCapture.txt";

    void Add(const char* kind, std::string text)
    {
        // The program folder is a fresh temporary one in every run.
        const std::string folder = ProgramFile("");
        for (std::size_t at; folder.size() > 1 && folder[0] == '/' && (at = text.find(folder)) != std::string::npos;)
            text.replace(at, folder.size(), "<folder>/");
        const long long tick = (MsOf(clock_.Now()) - origin_) / 50;
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%6lld ", tick);
        lines_.push_back(std::string(stamp) + kind + " " + text);
    }
    // The program's capture writer decides what reaches the file (repeats are
    // dropped); whatever it wrote is the capture's line in the trace.
    void Capture(const std::string& text, const std::string& tag)
    {
        capture_.WriteCapture(text, tag);
        ReadCapture();
    }
    void ReadCapture()
    {
        std::ifstream in(ProgramFile(kCaptureFile), std::ios::binary);
        in.seekg(static_cast<std::streamoff>(captureRead_));
        std::stringstream s;
        s << in.rdbuf();
        const std::string added = s.str();
        captureRead_ += added.size();
        std::size_t from = 0;
        while (from < added.size()) {
            std::size_t end = added.find('\n', from);
            if (end == std::string::npos) end = added.size();
            Add("cap", Visible(added.substr(from, end - from)));
            from = end + 1;
        }
    }

    FakeClock& clock_;
    bool linkCapturesSent_;
    ScriptedDialogs captureDialogs_;
    TSerialComms capture_{captureDialogs_};
    std::size_t captureRead_ = 0;
    long long origin_ = 0;
    bool recording_ = false;
    std::vector<std::string> lines_;
};

} // namespace kestro::test
