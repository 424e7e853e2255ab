#include "serial/assembler.h"

namespace kestro::serial {

void TMessageAssembler::Reset()
{
    state_ = State::Idle;
    buffer_.clear();
    remaining_ = 0;
}

bool TMessageAssembler::Feed(char byte)
{
    // The bytes after the end character belong to the message whatever they
    // are, even a start character.
    if (state_ == State::Appending) {
        buffer_ += byte;
        if (--remaining_ != 0) return false;
        state_ = State::Complete;
        return true;
    }
    if (byte == start_) {
        buffer_.assign(1, byte);
        state_ = State::InMessage;
        return false;
    }
    if (state_ != State::InMessage) return false; // noise between messages
    if (buffer_.size() >= MaxMessage) {
        Reset();
        return false;
    }
    buffer_ += byte;
    if (byte != end_) return false;
    if (appendCount_ != 0) {
        remaining_ = appendCount_;
        state_ = State::Appending;
        return false;
    }
    state_ = State::Complete;
    return true;
}

} // namespace kestro::serial
