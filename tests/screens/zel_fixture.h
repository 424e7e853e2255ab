#pragma once
// A ZEL screen on a fake clock and a scripted link, with helpers that run its
// step timer the way the program does.

#include "screens/transceiver/zel.h"
#include "tests/screens/screen_fixture.h"

namespace kestro::test {

// A "RCS?" answer: fields written at their positions (position 1 is "=").
inline std::string ZelRcs(const std::string& up = "14250.0", const std::string& down = "11700.0",
                          char rf = '1', const std::string& upAtt = "10.0", const std::string& downAtt = "05.0",
                          char agc = '1', char amp = '1', char kfe = '1')
{
    std::string s = "=" + std::string(67, '0');
    const auto put = [&s](int pos, const std::string& text) { s.replace(pos - 1, text.size(), text); };
    put(3, up == "X" ? "X" : "1");
    put(7, up == "X" ? "XXXXXXX" : up);
    put(19, down == "X" ? "XXXXXXX" : down);
    put(31, std::string(1, rf));
    put(37, upAtt);
    put(46, downAtt);
    put(61, std::string(1, agc));
    put(67, std::string(1, amp));
    put(68, std::string(1, kfe));
    return s;
}

// A ZEL unit with both converters, an SSPA of its own make, no faults.
inline std::map<std::string, std::string> ZelAnswers()
{
    return {
        {"RET?", "=0ZEL-2000A KU-BAND TX"},
        {"CID?", "=LAGOS-ACCRA 256K        "},
        {"ANM?", "=AS10021AS10032AS10043AS10054"},
        {"SNM?", "=ZM0012345ZU0023456ZD0034567ZH0045678"},
        {"FRW?", "=FW10021010203FW10032010100FW10043010100FW10054020001"},
        {"REF?", "=128"},
        {"CLS?", "=11"},
        {"RCS?", ZelRcs()},
        {"CFS?", "=0000000"},
        {"CES?", "=00000"},
        {"CRS?", "=110000"},
        {"CAS?", "=000"},
        {"CUS?", "=0000"},
        {"CDS?", "=0000"},
        {"CHS?", "=00000"},
        {"FAC=E ", "="},
        {"UIF?", PadTo("=14000 0500", 40, "20")},
        {"DIF?", PadTo("=10950 1750", 40, "25")},
        {"FAC=D ", "="},
        {"LOK?", "=0"},
    };
}

class ZelFixture : public ScreenFixture<TDetailZel> {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        link.answers = ZelAnswers();
    }
    static UnitSite Site() { return MakeSite("LAGOS-ACCRA"); }
    void Open() { OpenAt("Transceiver 1, Local", "1302", Site()); }
    void ShowConfiguration()
    {
        screen->BtnConfigClick();
        ASSERT_TRUE(RunToIdle(TDetailZel::ConfigWait));
    }
    // Opens the screen and runs its first full read, up to the start of the status loop.
    void OpenAndRead()
    {
        Open();
        ASSERT_TRUE(RunUntil([&] { return link.Count("LOK?") > 0 && screen->Step == 23; }));
    }
    // Runs one more pass of the status loop.
    void Pass()
    {
        const int before = link.Count("CHS?");
        ASSERT_TRUE(RunUntil([&] { return link.Count("CHS?") > before && !screen->Busy; }));
    }
};

} // namespace kestro::test
