// Every detail screen's reply handlers on whatever its unit answers, and its
// boxes on whatever the operator does. The first byte picks the screen, the first
// line is also the unit's identity as the main window learnt it, the second line
// is the operator's clicks, waits, choices and typing, the third holds the texts
// typed (separated by tabs), and every further line answers the next command.
#include <algorithm>
#include <memory>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "protocol/modem_models.h"
#include "screens/modem_models.h"
#include "screens/switch/uswitchd.h"
#include "screens/transceiver/orna.h"
#include "screens/transceiver/zel.h"
#include "support/clock.h"
#include "support/support6.h"
#include "tests/common/scripted_dialogs.h"

using namespace kestro;

namespace {
std::unique_ptr<StepScreen> MakeScreen(int which, ILink& link, ui::IDialogs& dialogs, UnitSite site)
{
    // The three others, then one screen for each modem kind the registry has, in its order.
    static const std::vector<ScreenMaker> modems = [] {
        std::vector<DetailKind> kinds;
        std::vector<ScreenMaker> makers;
        for (const auto& m : ModemModels())
            if (std::find(kinds.begin(), kinds.end(), m.kind) == kinds.end()) {
                kinds.push_back(m.kind);
                makers.push_back(ModemScreenFor(m.kind));
            }
        return makers;
    }();
    const int pick = which % static_cast<int>(3 + modems.size());
    switch (pick) {
    case 0: return std::make_unique<TDetailOrna>(link, dialogs, "Transceiver 1, Local", "0007", site);
    case 1: return std::make_unique<TDetailZel>(link, dialogs, "Transceiver 1, Local", "1302", site);
    case 2: return std::make_unique<TDetailSwitch>(link, dialogs, "switch 1", "1000", site);
    default: return modems[static_cast<std::size_t>(pick - 3)](link, dialogs, "Modem 1, Local end", "0001", site);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::ScratchFolder();
    fuzz::Input in(data, size);
    const std::string first = in.Line();
    const std::string actions = in.Line();
    std::vector<std::string> typed{""};
    for (const char c : in.Line()) {
        if (c == '\t') typed.emplace_back();
        else typed.back() += c;
    }
    FakeClock clock;
    clock.now = {2024, 3, 14, 10, 0, 0, 0};
    ScopedClock useClock(clock);
    test::ScriptedDialogs dialogs;
    fuzz::ScriptedLink link(in);

    UnitSite site;
    site.linkId = "LINK-A";
    site.delayMs = "50";
    site.timeoutSec = "1";
    const int which = first.empty() ? 0 : static_cast<unsigned char>(first[0]);
    site.distantEnd = (which >> 3) & 1;
    site.pair = (which >> 4) & 1;
    site.deviceNumber = 1 + ((which >> 5) & 3);
    site.identity = first.size() > 1 ? first.substr(1) : std::string();
    auto screen = MakeScreen(which, link, dialogs, site);
    screen->FormActivate();

    std::vector<ui::Button*> buttons;
    std::vector<ui::Edit*> edits;
    std::vector<ui::ComboBox*> lists;
    for (ui::Control* c : screen->Controls()) {
        if (c->kind == ui::Kind::Button && c->OnClick) buttons.push_back(static_cast<ui::Button*>(c));
        if (c->kind == ui::Kind::Edit || c->kind == ui::Kind::SpinEdit) edits.push_back(static_cast<ui::Edit*>(c));
        if (c->kind == ui::Kind::ComboBox) lists.push_back(static_cast<ui::ComboBox*>(c));
    }
    std::size_t nextText = 0;

    long ticks = 0;
    const auto tick = [&](int n) {
        for (int i = 0; i < n; ++i) {
            if (screen->Timer2.Enabled) screen->Timer2Timer();
            if (++ticks % 2 == 0 && screen->TimerModalBox.Enabled) screen->TimerModalBoxTimer();
            clock.Advance(50);
            while (dialogs.MessageOpen()) dialogs.AnswerNext();
        }
    };
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const unsigned char a = static_cast<unsigned char>(actions[i]);
        if (a < 0x40) {
            if (buttons.empty()) continue;
            ui::Button& b = *buttons[a % buttons.size()];
            if (b.Enabled) b.OnClick();
            tick(2);
        } else if (a < 0x80) {
            tick(a & 0x3F);
        } else if (a < 0xC0) {
            // The operator types into a box and leaves it.
            if (edits.empty()) continue;
            ui::Edit& e = *edits[a % edits.size()];
            if (!e.Enabled || e.ReadOnly) continue;
            if (e.OnEnter) e.OnEnter();
            e.Text = typed[nextText++ % typed.size()];
            if (e.OnExit) e.OnExit();
            tick(2);
        } else {
            // The operator chooses an item of a list (or none), the next byte saying which.
            if (lists.empty()) continue;
            ui::ComboBox& l = *lists[a % lists.size()];
            if (!l.Enabled) continue;
            const int item = i + 1 < actions.size() ? static_cast<unsigned char>(actions[++i]) : 0;
            if (l.OnEnter) l.OnEnter();
            l.ItemIndex = static_cast<int>(item % (l.Items.size() + 1)) - 1;
            if (l.OnChange) l.OnChange();
            tick(2);
        }
    }
    for (int i = 0; i < 6000 && !in.Empty(); ++i) tick(1);
    tick(10);
    UseModemModel(0);
    return 0;
}
