#pragma once
// What the fuzz programs share: reading the fuzzer's bytes as a script, a link
// that answers each command with the script's next reply, and the check every
// program makes of what goes out on the line.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "serial/link.h"
#include "support/text.h"

namespace kestro::fuzz {

// The fuzzer's bytes, read front to back; reading past the end gives zeros and
// empty texts, so a program never has to check before it reads.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool Empty() const { return pos_ >= size_; }
    std::uint8_t Byte() { return Empty() ? 0 : data_[pos_++]; }
    // Up to the next line feed (not included), or to the end.
    std::string Line()
    {
        std::string out;
        while (!Empty()) {
            const char c = static_cast<char>(data_[pos_++]);
            if (c == '\n') break;
            out += c;
        }
        return out;
    }
    std::string Rest()
    {
        std::string out(reinterpret_cast<const char*>(data_) + pos_, size_ - std::min(pos_, size_));
        pos_ = size_;
        return out;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// A command that carries a frame character inside it would reach another unit
// or be cut short on the line: whatever the input, none may leave the program.
inline void CheckCommand(const std::string& framed)
{
    if (framed.substr(1).find_first_of("<>\r\n", 0) != std::string::npos || framed.find('\0') != std::string::npos) {
        std::fprintf(stderr, "command with a frame character inside: ");
        for (unsigned char c : framed) std::fprintf(stderr, c >= 0x20 && c < 0x7F ? "%c" : "\\x%02X", c);
        std::fprintf(stderr, "\n");
        std::abort();
    }
}

// Answers every command with the script's next line. Its first byte says how:
// a reply from the unit asked with "=" and the rest, the same with the rest as it
// stands (a refusal, a bad mnemonic), the rest as the whole raw message (another
// unit, noise), or silence.
class ScriptedLink : public ILink {
public:
    explicit ScriptedLink(Input& in) : in_(in) {}
    std::vector<std::string> sent;

    void SendString(const std::string& command) override
    {
        CheckCommand(command);
        sent.push_back(command);
        rx_.clear();
        if (in_.Empty()) return;
        const std::string line = in_.Line();
        if (line.empty()) return;
        const std::string rest = line.substr(1);
        const std::string address = Mid(command, 2, 4);
        const std::string mnemonic = Mid(command, 7, 3);
        switch (static_cast<unsigned char>(line[0]) % 4) {
        case 0: rx_ = ">" + address + "/" + mnemonic + "=" + rest + "\r\n"; break;
        case 1: rx_ = ">" + address + "/" + mnemonic + rest + "\r\n"; break;
        case 2: rx_ = rest; break;
        default: break; // silence
        }
    }
    const std::string& RxText() const override { return rx_; }
    bool CaptureOn() const override { return capture_; }
    void WriteCapture(const std::string&, const std::string&) override {}
    void ToggleCaptureFile(const std::string&) override { capture_ = !capture_; }

private:
    Input& in_;
    std::string rx_;
    bool capture_ = false;
};

} // namespace kestro::fuzz

#include <filesystem>
#include <fstream>
#include <stdlib.h>

#include "support/folder.h"

namespace kestro::fuzz {

// A scratch program folder for the whole run, so that the files a program reads
// and writes never touch the operator's.
inline const std::string& ScratchFolder()
{
    static const std::string folder = [] {
        // Memory-backed when the machine has it: the file programs write a file per input.
        char name[] = "/dev/shm/kestro-fuzz-XXXXXX";
        const char* made = ::mkdtemp(name);
        if (!made) {
            std::snprintf(name, sizeof name, "%s", "/tmp/kestro-fuzz-XXXXXX");
            made = ::mkdtemp(name);
        }
        std::string f = made ? std::string(made) + "/" : std::string("/tmp/");
        SetProgramFolder(f);
        if (made) std::atexit([] { std::filesystem::remove_all(ProgramFolder()); });
        return f;
    }();
    return folder;
}

inline void WriteScratchFile(const std::string& name, const std::string& content)
{
    std::ofstream(ScratchFolder() + name, std::ios::binary | std::ios::trunc) << content;
}

} // namespace kestro::fuzz
