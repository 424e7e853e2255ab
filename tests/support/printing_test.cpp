// The report printout written to "PrintLog.txt".
#include <gtest/gtest.h>

#include <string>

#include "support/clock.h"
#include "support/folder.h"
#include "support/support6.h"
#include "tests/common/temp_folder.h"

namespace kestro {
namespace {

// The fake clock's time as the log writes it, with the day before the month.
const std::string kStamp = "05/03/2001 14:03:22";

class PrintingTest : public ::testing::Test {
protected:
    // Printing() is shared state that outlives each test. The constructor and destructor both
    // reset it and the modem model's fault codes, so the tests do not depend on their order.
    PrintingTest()
    {
        clock.now = DateTime{2001, 3, 5, 14, 3, 22, 0};
        Printing() = PrintState{};
        SetCurrentModemModel(0, RxFaultCodes::Common);
    }
    ~PrintingTest() override
    {
        Printing() = PrintState{};
        SetCurrentModemModel(0, RxFaultCodes::Common);
    }
    std::string Log() const { return folder.read("PrintLog.txt"); }

    test::TempFolder folder;
    FakeClock clock;
    // scoped is built from clock. Members are initialised in declaration order, so clock has to be
    // declared before scoped.
    ScopedClock scoped{clock};
};

// Each toggle appends one stamped line after a CRLF, and the de-activation line gets an extra CRLF
// before it. clock.Advance(60000) moves the second stamp on by one minute.
TEST_F(PrintingTest, ToggleStampsActivationAndDeactivation)
{
    EXPECT_FALSE(Printing().active);
    TogglePrinting();
    EXPECT_TRUE(Printing().active);
    EXPECT_TRUE(Printing().firstRound);
    EXPECT_EQ(Log(), "\r\n" + kStamp + " Printing activated");

    clock.Advance(60000);
    TogglePrinting();
    EXPECT_FALSE(Printing().active);
    EXPECT_EQ(Log(), "\r\n" + kStamp + " Printing activated"
                     "\r\n\r\n05/03/2001 14:04:22 Printing de-activated");
}

// PrintLine writes even though printing was never activated. It puts a CRLF before each line and
// none after it.
TEST_F(PrintingTest, PrintLineAppendsAfterCrLf)
{
    folder.write("PrintLog.txt", "earlier");
    PrintLine("one");
    PrintLine("two");
    EXPECT_EQ(Log(), "earlier\r\none\r\ntwo");
}

TEST_F(PrintingTest, NothingWrittenWhenPrinterOutputIsOff)
{
    Printing().printerEnabled = false;
    TogglePrinting();
    EXPECT_TRUE(Printing().active); // the state still flips
    PrintLine("x");
    EXPECT_FALSE(folder.exists("PrintLog.txt"));
}

TEST_F(PrintingTest, UnwritableLogDropsTheLineQuietly)
{
    // The program folder does not exist. The line is dropped with no error raised, and the folder
    // is not created.
    SetProgramFolder(folder.file("no such folder"));
    TogglePrinting();
    PrintStatusLine("0000", "Modem 1", "Link 1");
    EXPECT_TRUE(Printing().active);
    EXPECT_FALSE(folder.exists("no such folder"));
}

TEST_F(PrintingTest, StatusLinesOnlyWhileActive)
{
    PrintStatusLine("1231", "Modem 1", "Link 1");
    EXPECT_FALSE(folder.exists("PrintLog.txt"));
}

// The first summary character is the unit code and the second the tx code. The third character's
// text depends on the code set: 3 reads "Frame sync lost (PAXEL or RS)" with Common but "Demux"
// with Extended. The device name is cut or padded to 12 characters between single spaces.
TEST_F(PrintingTest, StatusLineNamesTheFaults)
{
    Printing().active = true;
    Printing().firstRound = true;
    constexpr auto Common = RxFaultCodes::Common, Extended = RxFaultCodes::Extended;
    const struct { RxFaultCodes codes; std::string summary, unit, device, tail; } cases[] = {
        {Common, "00000", "Modem 1", "Link 3", " Link 3       Modem 1: No faults"},
        {Common, "1000", "Modem 1", "Link 3", " Link 3       Modem 1: unit fault"},
        {Common, "0200", "Modem 2", "Link 3", " Link 3       Modem 2: tx fault"},
        {Common, "1230", "Modem 1", "Link 3", " Link 3       Modem 1: unit fault tx faultFrame sync lost (PAXEL or RS)"},
        {Extended, "0030", "Modem 1", "Link 3", " Link 3       Modem 1:Demux"},
        // Unit codes run up to E: letters are faults too.
        {Common, "A000", "Modem 1", "Link 3", " Link 3       Modem 1: unit fault"},
        // Characters that are no fault code add nothing.
        {Common, "X0x0", "Modem 1", "Link 3", " Link 3       Modem 1:"},
        {Common, "", "Modem 1", "Link 3", " Link 3       Modem 1:"},
        {Common, "0000", "Switch", "A very long device name", " A very long  Switch: No faults"},
        {Common, "0000", "Switch", "", "              Switch: No faults"},
    };
    for (const auto& c : cases) {
        folder.write("PrintLog.txt", "");
        SetCurrentModemModel(0, c.codes);
        PrintStatusLine(c.summary, c.unit, c.device);
        EXPECT_EQ(Log(), "\r\n" + kStamp + c.tail) << '"' << c.summary << '"';
    }
}

// Once firstRound is false, an all-zero summary prints nothing. "1001" still prints, and its last
// digit adds no text.
TEST_F(PrintingTest, AfterTheFirstRoundOnlyFlaggedSummariesPrint)
{
    TogglePrinting();
    PrintStatusLine("0000", "Modem 1", "Link 1");
    Printing().firstRound = false; // the summary polling finished its round
    PrintStatusLine("0000", "Modem 2", "Link 1");
    PrintStatusLine("1001", "Modem 2", "Link 2");
    EXPECT_EQ(Log(), "\r\n" + kStamp + " Printing activated"
                     "\r\n" + kStamp + " Link 1       Modem 1: No faults"
                     "\r\n" + kStamp + " Link 2       Modem 2: unit fault");
}

} // namespace
} // namespace kestro
