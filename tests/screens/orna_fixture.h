#pragma once
// An ORNA screen on a fake clock and a scripted link, with helpers that run its
// step timer the way the program does.

#include "screens/transceiver/orna.h"
#include "tests/screens/screen_fixture.h"

namespace kestro::test {

class OrnaFixture : public ScreenFixture<TDetailOrna> {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        link.answers = OrnaAnswers();
        TDetailOrna::DataFileName().clear();
    }
    static UnitSite Site(bool distant = false, bool pair = false) { return MakeSite("LINK-A", distant, pair); }
    void Open(UnitSite site = Site()) { OpenAt("Transceiver 1, Local", "0007", std::move(site)); }
    void ShowConfiguration()
    {
        screen->BtnConfigClick();
        ASSERT_TRUE(RunToIdle(TDetailOrna::ConfigWait));
    }
    // Opens the screen and runs its first full read, up to the start of the status loop.
    void OpenAndRead(UnitSite site = Site())
    {
        Open(std::move(site));
        ASSERT_TRUE(RunUntil([&] { return link.Count("MUT?") > 0 && screen->Step == 23; }));
    }
};

} // namespace kestro::test
