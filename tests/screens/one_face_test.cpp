// Where the modem screens may choose, they choose alike: the fault groups in
// one order, a clock as date then time, the unit's address in the frame of
// every detail screen, and a reason beside an off-line unit's grey settings.
#include <gtest/gtest.h>

#include <string>

#include "screens/modem450/modem410.h"
#include "tests/screens/screen_bench.h"

namespace kestro::test {
namespace {

const ui::Place* PlaceOf(const std::vector<ui::Place>& layout, const std::string& control)
{
    for (const auto& p : layout)
        if (p.control == control) return &p;
    return nullptr;
}

// Unit, then transmit, then receive: the order of the units' own fault answer.
TEST(OneFace, EveryModemShowsItsFaultGroupsInOneOrder)
{
    for (const char* name : {"710", "450T", "410"}) {
        SCOPED_TRACE(name);
        Bench b(ScreenNamed(name));
        const auto layout = b.screen->Layout();
        const ui::Place* unit = PlaceOf(layout, "UnitFault");
        const ui::Place* tx = PlaceOf(layout, "TXfault");
        const ui::Place* rx = PlaceOf(layout, "RXfault");
        ASSERT_TRUE(unit && tx && rx);
        EXPECT_EQ(unit->parent, tx->parent);
        EXPECT_EQ(tx->parent, rx->parent);
        EXPECT_LT(unit->row, tx->row);
        EXPECT_LT(tx->row, rx->row);
    }
}

// The unit's clock on the Utilities view reads date, then time, as the units'
// "DAY?" and "TIM?" answers give them.
TEST(OneFace, EveryModemShowsItsClockAsDateThenTime)
{
    struct Row {
        const char* screen;
        const char* day; // DDMMYY
        const char* shown;
    } rows[] = {
        {"710", "=140324", "14 Mar 2024 10:15:00"},
        {"450T", "=141226", "14 Dec 2026 10:15:00"},
        {"410", "=050799", "05 Jul 1999 10:15:00"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.screen);
        ScreenCase c = ScreenNamed(r.screen);
        c.answers["DAY?"] = r.day;
        c.answers["TIM?"] = "=101500";
        Bench b(c);
        b.Tick(600);
        auto* utilities = b.Find<ui::Button>("BtnUtilities", ui::Kind::Button);
        ASSERT_TRUE(utilities && utilities->OnClick);
        utilities->OnClick();
        auto* unitClock = b.Find<ui::Label>("Label66", ui::Kind::Label);
        ASSERT_NE(unitClock, nullptr);
        ASSERT_TRUE(b.RunUntil([&] { return unitClock->Caption.find(':') != std::string::npos; }, 400));
        EXPECT_EQ(unitClock->Caption, r.shown);
        // The computer's clock beside it reads the same way round.
        auto* computer = b.Find<ui::Label>("Label71", ui::Kind::Label);
        ASSERT_NE(computer, nullptr);
        EXPECT_EQ(computer->Caption.substr(0, 11), "14 Mar 2024") << computer->Caption;
    }
}

// Each detail screen names the address it talks to in its frame, at the end of
// the instruction line.
TEST(OneFace, EveryDetailScreenShowsTheUnitsAddressInItsFrame)
{
    for (const ScreenCase& c : EveryScreen()) {
        SCOPED_TRACE(c.name);
        Bench b(c);
        EXPECT_EQ(b.screen->LblAddress.Caption, "Address " + c.address);
        EXPECT_TRUE(b.screen->LblAddress.Visible);
        const auto layout = b.screen->Layout();
        const ui::Place* address = PlaceOf(layout, "LblAddress");
        const ui::Place* instruction = PlaceOf(layout, "Instruction");
        ASSERT_TRUE(address && instruction);
        EXPECT_EQ(address->row, instruction->row);
        EXPECT_EQ(address->col, instruction->col + instruction->colSpan);
    }
}

// An off-line unit of a 1:1 pair keeps its settings grey, and says why.
TEST(OneFace, AnOffLineModemSaysWhyItsSettingsAreGrey)
{
    for (const char* name : {"450T", "410"}) {
        SCOPED_TRACE(name);
        ScreenCase c = ScreenNamed(name);
        c.answers["RED?"] = "=0";
        if (std::string(name) == "410") {
            // The 410 locks an off-line unit only when it belongs to a pair.
            UnitSite site = EverySite();
            site.pair = true;
            c = MakeScreenCase<TDetailModem>("410", c.answers, "Modem 1, Local end", "0001", site);
        }
        Bench b(c);
        b.ShowConfiguration();
        ui::Edit* frequency = b.Box("TxFreq");
        ASSERT_NE(frequency, nullptr);
        EXPECT_TRUE(frequency->ReadOnly);
        EXPECT_EQ(b.screen->Label54.Caption, "Settings are changed on the on-line unit");
    }
}

// A bare reading gets its unit beside it: the 710's temperature.
TEST(OneFace, TheTemperatureSaysItsUnit)
{
    Bench b(ScreenNamed("710"));
    b.Tick(600);
    auto* temperature = b.Find<ui::Panel>("TMP", ui::Kind::Panel);
    ASSERT_NE(temperature, nullptr);
    EXPECT_EQ(temperature->Caption, "038");
    bool captioned = false;
    for (ui::Control* control : b.screen->Controls())
        if (control->kind == ui::Kind::Label && control->Caption == "Temperature (\xB0" "C):") captioned = true;
    EXPECT_TRUE(captioned);
}

} // namespace
} // namespace kestro::test
