#pragma once
// The step runner every step machine of the program shares: the main window's
// poller and the detail screens. A machine keeps a step counter; each tick runs
// the row of its tables whose step is the counter. A command row sends at its
// send step and moves to its reply step; there it looks once per tick for the
// reply until the answer, a refusal or the time-out comes, hands it to the
// row's handler and follows the row's (or the handler's) choice of next step.
//
// The counter's type is the machine's own: the screens count in plain numbers,
// the poller in its named steps. Who sends, how a reply is waited for and how
// a step request is honoured are the machine's (the virtual members below).
#include <span>
#include <string>
#include <utility>

#include "protocol/exchange.h"
#include "support/text.h"

namespace kestro {

// Where a step goes next.
template <class S> struct BasicGo {
    enum class How { Default, Step, Read, Direct, Stay, Run };
    How how = How::Default;
    S step{};

    static constexpr BasicGo Default() { return {}; }
    static constexpr BasicGo To(S n) { return {How::Step, n}; }     // NextStep(n)
    static constexpr BasicGo Read(S n) { return {How::Read, n}; }   // NextReadStep(n)
    static constexpr BasicGo Direct(S n) { return {How::Direct, n}; } // step counter := n
    static constexpr BasicGo Stay() { return {How::Stay, S{}}; }    // the handler chose already
    // Step n runs at once, in this tick: a read that is followed by the next
    // command without a tick between them.
    static constexpr BasicGo Run(S n) { return {How::Run, n}; }
};

using Go = BasicGo<int>;

// One command of a table: sent at `step`, its reply read at `reply` (the step
// after the send step when not given). Handlers may return a Go that replaces
// the row's own.
template <class D, class S = int> struct CommandStep {
    S step{};
    const char* command = nullptr;           // nullptr: built by `make` at the send step
    BasicGo<S> answer = BasicGo<S>::Default(); // after a reply beginning with "="
    BasicGo<S> other = BasicGo<S>::Default();  // after a refusal or a time-out
    BasicGo<S> (D::*onAnswer)(const std::string& reply) = nullptr;
    BasicGo<S> (D::*onOther)(const std::string& reply) = nullptr;
    std::string (D::*make)() = nullptr;
    bool (D::*before)() = nullptr;           // runs at the send step; false: nothing is sent
    S reply{};                               // S{}: the step after `step`
};

// A step without a command.
template <class D, class S = int> struct ActionStep {
    S step{};
    void (D::*run)() = nullptr;
};

template <class S> class StepRunner {
public:
    virtual ~StepRunner() = default;

    S Step{};                 // the step the next tick performs
    std::string LastMnemonic; // of the command last sent

    // The step counter moves on; a machine that takes requests may go there instead.
    virtual void NextStep(S n) { Step = n; }
    // The step after a read; a machine may skip the rest of a read sequence.
    virtual void NextReadStep(S n) { NextStep(n); }

    void Follow(BasicGo<S> go)
    {
        using How = typename BasicGo<S>::How;
        switch (go.how) {
        case How::Step: NextStep(go.step); break;
        case How::Read: NextReadStep(go.step); break;
        case How::Direct: Step = go.step; break;
        case How::Run:
            Step = go.step;
            runAgain_ = true;
            break;
        case How::Default:
        case How::Stay: break;
        }
    }

    // Runs the row whose send or reply step is the step counter; false when no row has it.
    template <class D> bool RunCommandStep(D& self, std::span<const CommandStep<D, S>> rows);
    template <class D> bool RunActionStep(D& self, std::span<const ActionStep<D, S>> rows);

    // Runs `step` (one step of the machine's tables), and again at once for as
    // long as a step chose Go::Run.
    template <class F> void RunSteps(F&& step)
    {
        do {
            runAgain_ = false;
            step();
        } while (std::exchange(runAgain_, false));
    }

protected:
    // Sends the command of the step counter's row and moves to its reply step.
    virtual void SendStep(const std::string& command, S reply) = 0;
    // The reply to `mnemonic`, or replies::CountedOut while it is still awaited.
    virtual std::string ReadStep(const std::string& mnemonic) = 0;
    // A reply has come, before the row's handler sees it.
    virtual void Received(const std::string& /*reply*/) {}
    // The row's handler has dealt with it, before the next step is followed.
    virtual void Handled(const std::string& /*mnemonic*/, bool /*answered*/) {}

    static S After(S s) { return static_cast<S>(static_cast<int>(s) + 1); }

private:
    bool runAgain_ = false;
};

template <class S>
template <class D>
bool StepRunner<S>::RunCommandStep(D& self, std::span<const CommandStep<D, S>> rows)
{
    for (const auto& row : rows) {
        const S reply = row.reply == S{} ? After(row.step) : row.reply;
        if (Step == row.step) {
            if (row.before && !(self.*row.before)()) return true;
            SendStep(row.make ? (self.*row.make)() : std::string(row.command), reply);
            return true;
        }
        if (Step == reply) {
            const std::string mnemonic = row.command ? Mid(row.command, 1, 3) : LastMnemonic;
            const std::string got = ReadStep(mnemonic);
            if (got == replies::CountedOut) return true;
            Received(got);
            const bool answered = IsAnswer(got);
            BasicGo<S> go = answered ? row.answer : row.other;
            const auto handler = answered ? row.onAnswer : row.onOther;
            if (handler) {
                const BasicGo<S> chosen = (self.*handler)(got);
                if (chosen.how != BasicGo<S>::How::Default) go = chosen;
            }
            Handled(mnemonic, answered);
            Follow(go);
            return true;
        }
    }
    return false;
}

template <class S>
template <class D>
bool StepRunner<S>::RunActionStep(D& self, std::span<const ActionStep<D, S>> rows)
{
    for (const auto& row : rows)
        if (Step == row.step) {
            (self.*row.run)();
            return true;
        }
    return false;
}

} // namespace kestro
