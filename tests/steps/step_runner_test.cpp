// The shared step runner on a machine of its own: named steps, a line that
// answers from a script, one call of RunSteps per tick.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "steps/step_runner.h"

namespace kestro {
namespace {

enum class T { Enter = 0, AskA = 1, ReadA = 2, Open = 5, AskB = 7, ReadB = 8, AskC = 10, ReadC = 14, Done = 99 };

class Machine : public StepRunner<T> {
public:
    using Command = CommandStep<Machine, T>;
    std::deque<std::string> replies; // what the line has for the next reads; empty: still waiting
    std::vector<std::string> wire;   // "step: command" as each went out
    bool openB = true;
    std::vector<std::string> seen;

    void Tick()
    {
        RunSteps([this] {
            if (!RunCommandStep(*this, Rows())) RunActionStep(*this, Actions());
        });
    }

    static std::span<const Command> Rows()
    {
        using M = Machine;
        static const Command rows[] = {
            // A's answer is followed by B's command in the same tick.
            {T::AskA, "AAA?", BasicGo<T>::Run(T::Open), BasicGo<T>::To(T::Done), &M::Saw, &M::Saw},
            {T::AskB, "BBB?", BasicGo<T>::To(T::AskC), BasicGo<T>::To(T::AskC), &M::Saw, &M::Saw, nullptr, &M::MayOpenB},
            // C is read at a step of its own, not the one after its send.
            {T::AskC, "CCC?", BasicGo<T>::To(T::Done), BasicGo<T>::To(T::Done), &M::OnC, nullptr, nullptr, nullptr, T::ReadC},
        };
        return rows;
    }
    static std::span<const ActionStep<Machine, T>> Actions()
    {
        static const ActionStep<Machine, T> rows[] = {{T::Open, &Machine::OpenB}};
        return rows;
    }

    BasicGo<T> Saw(const std::string& r)
    {
        seen.push_back(r);
        return {};
    }
    // A handler's choice replaces the row's.
    BasicGo<T> OnC(const std::string& r)
    {
        seen.push_back(r);
        return r == "=again" ? BasicGo<T>::To(T::AskC) : BasicGo<T>{};
    }
    void OpenB() { Follow(BasicGo<T>::Run(T::AskB)); }
    bool MayOpenB()
    {
        if (openB) return true;
        Step = T::Done;
        return false;
    }

protected:
    void SendStep(const std::string& command, T reply) override
    {
        wire.push_back(std::to_string(static_cast<int>(Step)) + ": " + command);
        LastMnemonic = Mid(command, 1, 3);
        Step = reply;
    }
    std::string ReadStep(const std::string&) override
    {
        if (replies.empty()) return replies::CountedOut;
        std::string r = replies.front();
        replies.pop_front();
        return r;
    }
};

TEST(StepRunner, ChainsTheNextCommandIntoTheTickThatReadTheAnswer)
{
    Machine m;
    m.Step = T::AskA;
    m.Tick();
    EXPECT_EQ(m.Step, T::ReadA);
    m.Tick(); // nothing on the line yet: the read step waits
    EXPECT_EQ(m.Step, T::ReadA);
    m.replies = {"=1"};
    m.Tick(); // A's answer read, the action and B's send in the same tick
    EXPECT_EQ(m.wire, (std::vector<std::string>{"1: AAA?", "7: BBB?"}));
    EXPECT_EQ(m.Step, T::ReadB);
    m.replies = {"*Not permitted"};
    m.Tick();
    EXPECT_EQ(m.Step, T::AskC); // the row's "other" choice, next tick
    m.Tick();
    EXPECT_EQ(m.Step, T::ReadC);
    m.replies = {"=again"};
    m.Tick();
    EXPECT_EQ(m.Step, T::AskC);
    m.Tick();
    m.replies = {"=end"};
    m.Tick();
    EXPECT_EQ(m.Step, T::Done);
    EXPECT_EQ(m.seen, (std::vector<std::string>{"=1", "*Not permitted", "=again", "=end"}));
}

TEST(StepRunner, RefusalNeverChainsAndABeforeThatDeclinesSendsNothing)
{
    Machine refused;
    refused.Step = T::AskA;
    refused.Tick();
    refused.replies = {"TNo comms"};
    refused.Tick();
    EXPECT_EQ(refused.Step, T::Done);
    EXPECT_EQ(refused.wire.size(), 1u);

    Machine declined;
    declined.openB = false;
    declined.Step = T::AskA;
    declined.Tick();
    declined.replies = {"=1"};
    declined.Tick();
    EXPECT_EQ(declined.Step, T::Done);
    EXPECT_EQ(declined.wire, (std::vector<std::string>{"1: AAA?"}));
}

} // namespace
} // namespace kestro
