#pragma once
// Turns the received byte stream into whole messages: from the start character
// through the end character plus a fixed number of trailing bytes (a checksum,
// for devices that send one). Bytes between messages are line noise and are
// dropped. Kept apart from the port so it can be exercised byte by byte.
#include <cstddef>
#include <cstdint>
#include <string>

namespace kestro::serial {

class TMessageAssembler {
public:
    enum class State { Idle, InMessage, Appending, Complete };

    // A start character followed by an endless stream without the end
    // character (a babbling unit, a wrong baud rate) must not grow memory
    // without limit; past this size the partial message is given up.
    static constexpr std::size_t MaxMessage = 4096;

    void SetFrame(char start, char end, std::uint16_t appendCount)
    {
        start_ = start;
        end_ = end;
        appendCount_ = appendCount;
    }

    // Takes one byte; true when it completed a message, which Message() then
    // holds until the next start character.
    bool Feed(char byte);

    const std::string& Message() const { return buffer_; }
    State CurrentState() const { return state_; }
    // Forgets any partial message (the port was reopened).
    void Reset();

private:
    char start_ = 2;
    char end_ = 3;
    std::uint16_t appendCount_ = 0;
    State state_ = State::Idle;
    std::string buffer_;
    std::uint16_t remaining_ = 0;
};

} // namespace kestro::serial
