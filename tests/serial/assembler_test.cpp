/*
 * These tests cover the message assembler, which turns a byte stream into framed messages: a
 * message runs from the start character to the end character plus a set count of appended bytes,
 * and bytes outside a frame are noise. A parametrised table feeds byte strings one character at a
 * time through FeedAll and compares the messages delivered. Further tests pin the size cap on a
 * message that never ends and what Reset forgets.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "serial/assembler.h"

namespace kestro::serial {
namespace {

// Feed returns true only on the byte that completes a message, and Message() is read right then,
// before the next byte, so each delivered message is taken whole.
std::vector<std::string> FeedAll(TMessageAssembler& a, const std::string& bytes)
{
    std::vector<std::string> out;
    for (char c : bytes)
        if (a.Feed(c)) out.push_back(a.Message());
    return out;
}

struct FrameCase {
    const char* name;
    char start;
    char end;
    std::uint16_t appendCount;
    std::string bytes;
    std::vector<std::string> messages;
};

class AssemblerFrames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(AssemblerFrames, DeliversWholeMessagesOnly)
{
    const FrameCase& c = GetParam();
    TMessageAssembler a;
    a.SetFrame(c.start, c.end, c.appendCount);
    EXPECT_EQ(FeedAll(a, c.bytes), c.messages);
}

// A second start character restarts the message, and an end character seen outside a message is
// dropped. With appendCount 2, the two bytes after the end are kept even when they are start or
// end characters themselves, as in ">A\n>9".
const FrameCase frameCases[] = {
    {"LeadingNoiseDropped", '>', '\n', 0, "xy>0001/FLT=0\r\n", {">0001/FLT=0\r\n"}},
    {"SecondStartRestarts", '>', '\n', 0, ">00>0001/FLT=0\r\n", {">0001/FLT=0\r\n"}},
    {"EndOutsideMessageDropped", '>', '\n', 0, "\n>A\n\n\r\n>B\n", {">A\n", ">B\n"}},
    {"NoiseBetweenMessages", '>', '\n', 0, ">1\r\n#garbage\x7f>2\r\n", {">1\r\n", ">2\r\n"}},
    {"PartialMessageNeverDelivered", '>', '\n', 0, ">0001/FLT=", {}},
    {"AppendedBytesIncludeStartChar", '>', '\n', 2, ">A\n>9>B\n12", {">A\n>9", ">B\n12"}},
    {"AppendedBytesIncludeEndChar", '\x02', '\x03', 2, "\x02X\x03\x03\x02noise\x02Y\x03" "ab",
     {"\x02X\x03\x03\x02", "\x02Y\x03" "ab"}},
    {"DefaultStxEtx", '\x02', '\x03', 0, "\x03\x02hello\x03", {"\x02hello\x03"}},
};

// Each row's name becomes its test's name, so a failure reports the row.
INSTANTIATE_TEST_SUITE_P(Table, AssemblerFrames, ::testing::ValuesIn(frameCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A start character followed by an endless stream without the end character
// must not grow the buffer without limit.
TEST(Assembler, PartialMessageIsDroppedPastTheCap)
{
    TMessageAssembler a;
    a.SetFrame('>', '\n', 0);

    // Exactly at the limit a message is still delivered.
    const std::string fits = ">" + std::string(TMessageAssembler::MaxMessage - 2, 'a') + "\n";
    // The cap counts the whole message with its start and end characters: ">" plus MaxMessage-2
    // bytes plus "\n" is exactly MaxMessage.
    ASSERT_EQ(fits.size(), TMessageAssembler::MaxMessage);
    EXPECT_EQ(FeedAll(a, fits), std::vector<std::string>{fits});

    // One byte more and it is given up; the rest of the stream is noise.
    const std::string tooLong = ">" + std::string(TMessageAssembler::MaxMessage - 1, 'b') + "\n";
    EXPECT_TRUE(FeedAll(a, tooLong).empty());
    EXPECT_EQ(a.CurrentState(), TMessageAssembler::State::Idle);

    // A start followed by 100000 bytes and no end delivers nothing; the checks hold the buffer to
    // at most MaxMessage bytes and its capacity to twice that.
    EXPECT_TRUE(FeedAll(a, ">" + std::string(100000, 'c')).empty());
    EXPECT_LE(a.Message().size(), TMessageAssembler::MaxMessage);
    EXPECT_LE(a.Message().capacity(), 2 * TMessageAssembler::MaxMessage);

    // The next well-formed message gets through.
    EXPECT_EQ(FeedAll(a, "\n>0001/FLT=0\r\n"), std::vector<std::string>{">0001/FLT=0\r\n"});
}

TEST(Assembler, ResetForgetsPartialMessage)
{
    TMessageAssembler a;
    a.SetFrame('>', '\n', 0);
    FeedAll(a, ">0001/FL");
    a.Reset();
    // After Reset the rest of the message has no start character, so it is noise and nothing is
    // delivered.
    EXPECT_TRUE(FeedAll(a, "T=0\r\n").empty());
}

} // namespace
} // namespace kestro::serial
