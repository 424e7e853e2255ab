// The main window's polling and identification on whatever the units answer: a
// small station is polled, the operator opens units and switches at the script's
// word, and the replies (faults, identities, noise, silence) come from the input.
#include <memory>

#include "app/alogging.h"
#include "app/topmodule.h"
#include "polling/fault_words.h"
#include "fuzz/fuzz_support.h"
#include "protocol/identification.h"
#include "support/clock.h"
#include "tests/common/scripted_dialogs.h"

using namespace kestro;

namespace {
// A screen with no controls. It is returned for every detail request, so opening a unit or switch
// needs no real detail screen.
struct EmptyScreen : ui::Screen {
    std::vector<ui::Place> Layout() const override { return {}; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::ScratchFolder();
    // The readings of one answer: fault words and identities.
    {
        // The whole input first goes to the answer parsers, then Input below reads the same bytes
        // again from the start as a script.
        const std::string answer(reinterpret_cast<const char*>(data), size);
        bool changed = false;
        ModemFaultResult(answer, changed);
        TransceiverStatusResult(answer);
        SwitchFaultResult(answer);
        IdentityText(answer);
        DetailKindName(ModemKindFor(answer));
        DetailKindName(TransceiverKindFor(answer));
    }
    fuzz::Input in(data, size);
    // The first line holds one action byte per step. Every later line is the reply to the next
    // command the link sends.
    const std::string actions = in.Line();
    FakeClock clock;
    clock.now = {2026, 12, 12, 12, 0, 30, 0};
    ScopedClock useClock(clock);
    test::ScriptedDialogs dialogs;
    fuzz::ScriptedLink link(in);
    TSerialComms comms(dialogs);
    TALogging notice;
    TTopModule top(comms, link, dialogs, "kestro");
    top.MakeDetailScreen = [](const DetailRequest&) -> std::unique_ptr<ui::Screen> { return std::make_unique<EmptyScreen>(); };
    top.LoggingNotice = &notice;
    top.FormActivate();
    top.Table[1].Modem1Addr = "0001";
    top.Table[1].Modem2Addr = "0002";
    top.Table[1].Trans1Addr = "0003";
    top.Table[1].Trans2Addr = "0004";
    top.Table[2].Modem1Addr = "0005";
    top.Table[2].Trans1Addr = "0006";
    top.Table[41].Modem1Addr = "1000";
    top.RecomputeSystemActive();
    // Polling is set pending and Timer1 is enabled, so the first tick starts a summary poll.
    top.Poll.Pending = PollState::Summary;
    top.Timer1.Enabled = true;

    // Each step advances the clock 50 ms and then runs Timer1 if it is on, so tick(n) covers n*50
    // ms.
    const auto tick = [&](int n) {
        for (int i = 0; i < n; ++i) {
            clock.Advance(50);
            if (top.Timer1.Enabled) top.Timer1Timer();
        }
    };
    for (unsigned char a : actions) {
        // The low three bits pick the action and the higher bits its target. For a = 0x58: 0x58%8
        // = 0, end (0x58>>3)&1 = 1, unit index (0x58>>4)&3 = 1. Values 6 and 7 tick up to 31
        // steps.
        switch (a % 8) {
        case 0: top.UnitDblClick((a >> 3) & 1, AllUnits[(a >> 4) & 3]); break;
        case 1: top.SwitchDblClick(1 + ((a >> 3) & 1)); break;
        case 2: top.RedundantDblClick(1 + ((a >> 3) & 1)); break;
        case 3: top.LocalDblClick(1 + ((a >> 3) & 1)); break;
        case 4: dialogs.CloseModal(ui::ModalResult::Cancel); break;
        // This asks for device 1 to 8, although the table only fills devices 1, 2 and 41.
        case 5: top.Poll.RequestedDevice = 1 + ((a >> 3) & 7); top.Poll.Pending = PollState::OneLink; break;
        default: tick(a >> 3); break;
        }
        while (dialogs.MessageOpen()) dialogs.AnswerNext();
    }
    // Once the actions are done, ticking goes on while replies remain, capped at 4000 steps. A
    // modal is cancelled whenever Timer1 is off.
    for (int i = 0; i < 4000 && !in.Empty(); ++i) {
        tick(1);
        while (dialogs.MessageOpen()) dialogs.AnswerNext();
        if (!top.Timer1.Enabled) dialogs.CloseModal(ui::ModalResult::Cancel);
    }
    return 0;
}
