#pragma once
// A link layer for screen tests: records every command sent and answers from a
// script, the way a unit at the far end of the line would.
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "serial/link.h"
#include "support/text.h"
#include "tests/common/wire_tap.h"

namespace kestro::test {

class FakeLink : public ILink {
public:
    // Command (what follows "<address/") -> what the unit puts after the
    // mnemonic: "=value", "*" (refused) or "?" (bad arguments). A command not
    // found exactly is looked up by its first four characters ("UFQ=", "CCS?").
    // Anything else gets no answer.
    std::map<std::string, std::string> answers;
    bool acceptSettings = true; // an unscripted setting ("XXX=...") is answered "="
    bool autoReply = true;
    // Answers given once each, in turn, before `answers` is consulted.
    std::map<std::string, std::deque<std::string>> sequences;
    // Runs as each command goes out (before it is answered).
    std::function<void(const std::string& command)> onSend;

    std::vector<std::string> sent;
    std::vector<std::pair<std::string, std::string>> captured; // (tag, text)
    bool capture = false;
    std::string captureFile;
    WireTap* tap = nullptr; // told of every line sent and received and every capture line

    void SendString(const std::string& command) override
    {
        rx_.clear();
        sent.push_back(command);
        if (tap) tap->Sent(command);
        if (!autoReply) return;
        const std::string address = Mid(command, 2, 4);
        const std::string text = Mid(command, 7, static_cast<long>(command.size()));
        if (onSend) onSend(text);
        if (auto seq = sequences.find(text); seq != sequences.end() && !seq->second.empty()) {
            Reply(address, Mid(text, 1, 3), seq->second.front());
            seq->second.pop_front();
            return;
        }
        auto it = answers.find(text);
        if (it == answers.end()) it = answers.find(Mid(text, 1, 4));
        if (it != answers.end()) Reply(address, Mid(text, 1, 3), it->second);
        else if (acceptSettings && At(text, 4) == '=') Reply(address, Mid(text, 1, 3), "=");
    }
    const std::string& RxText() const override { return rx_; }
    bool CaptureOn() const override { return capture; }
    void WriteCapture(const std::string& text, const std::string& tag) override
    {
        captured.emplace_back(tag, text);
        if (tap) tap->Captured(text, tag);
    }
    void ToggleCaptureFile(const std::string& fileName) override
    {
        capture = !capture;
        captureFile = fileName;
    }

    // Puts a reply into the receive buffer as the serial layer would deliver it.
    void Reply(const std::string& address, const std::string& mnemonic, const std::string& body)
    {
        SetRx(">" + address + "/" + mnemonic + body + "\r\n");
    }
    void SetRx(const std::string& message)
    {
        rx_ = message;
        if (tap) tap->Received(rx_);
    }

    // The commands without their "<address/" frame.
    std::vector<std::string> Commands() const
    {
        std::vector<std::string> out;
        for (const auto& s : sent) out.push_back(Mid(s, 7, static_cast<long>(s.size())));
        return out;
    }
    int Count(const std::string& command) const
    {
        int n = 0;
        for (const auto& c : Commands()) n += c == command;
        return n;
    }
    std::string Last() const { return sent.empty() ? std::string() : Mid(sent.back(), 7, 1000); }

private:
    std::string rx_;
};

// Text padded with blanks so that `tail` begins at the 1-based position `pos`.
inline std::string PadTo(std::string text, std::size_t pos, const std::string& tail)
{
    text.resize(pos - 1, ' ');
    return text + tail;
}

// An ORNA unit with both converters, a local end, no faults.
inline std::map<std::string, std::string> OrnaAnswers()
{
    return {
        {"RET?", "=ORNA C-BAND 5W XCVR"},
        {"CID?", "=EARTH STATION 1 UPLINK "},
        {"RSN?", "=OR04512345"},
        {"USM?", "=1"},
        {"DSM?", "=0"},
        {"CUS?", "=01280.50.3"},
        {"CLS?", "=1301"},
        // up 5925.0, down 3700.0, att 10.00 / 05.00, on line, tx on, amp on, up mute off,
        // rx on, down mute off, cold start off, auto recovery on, ext ref present
        {"CCS?", "=5925.03700.010.0005.00111010011"},
        {"CAS?", "=000000000000000000"},
        {"SFS?", "=0"},
        {"TNA?", "=05"},
        {"RRS?", "=TX sw OK RX sw OK 5V 5.1 12V 12.2"},
        {"RAM?", "=1"},
        {"CMS?", "=24.1020.0512.0110.0005.02-5.0103.2004.1003.3004.2002.50150.0210.0035.2012.3033.1"},
        {"UGO?", "=-1.25"},
        {"DGO?", "=-0.00"},
        {"XRF?", "=0"},
        {"FAC=E ", "="},
        {"UIF?", PadTo("=05850 0800", 40, "30")},
        {"DIF?", PadTo("=03625 0575", 40, "30")},
        {"FAC=D ", "="},
        {"MUT?", "=0"},
        {"DAY?", "=031424"},
        {"TIM?", "=101500"},
        {"ONL?", "=1"},
        {"LNA?", "*"},
    };
}

} // namespace kestro::test
