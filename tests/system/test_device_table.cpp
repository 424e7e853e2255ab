/*
 * Tests a table of 44 device records numbered from one, together with the helpers around it. Links
 * 1 to 20 each own a local record and a distant record. Records 41 to 44 belong to two switches
 * and their redundant units. Free functions convert between links, records, switches and
 * positions. PollIterator walks round the records with an active end, and the text helpers turn
 * operator input into four-digit addresses and printable field text.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "system/device_table.h"

using namespace kestro;

// Odd records get a 2 s timeout and even records 3 s. Every record starts with empty addresses, so
// no end is active.
TEST(DeviceTable, DefaultsAlternateTimeoutsAndLeaveEverythingEmpty)
{
    DeviceTable t;
    for (int n = 1; n <= RecordCount; ++n) {
        const DeviceRecord& r = t[n];
        EXPECT_TRUE(r.Modem1Addr.empty() && r.Modem2Addr.empty() && r.Trans1Addr.empty() && r.Trans2Addr.empty()) << n;
        EXPECT_EQ(r.DelayMs, "50") << n;
        EXPECT_EQ(r.TimeoutSec, n % 2 ? "2" : "3") << n;
        EXPECT_EQ(r.AddrSpec, "90") << n;
        EXPECT_EQ(r.EndColour, Colours::Gray) << n;
    }
    EXPECT_FALSE(t.SystemActive());
}

// Record and operator[] throw for anything outside 1 to 44, while the derived queries answer false
// instead.
TEST(DeviceTable, RecordAccessIsOneBasedAndChecked)
{
    DeviceTable t;
    t[1].EndId = "first";
    t[44].EndId = "last";
    EXPECT_EQ(t.Record(1).EndId, "first");
    EXPECT_EQ(t.Record(44).EndId, "last");
    EXPECT_THROW(t.Record(0), std::out_of_range);
    EXPECT_THROW(t.Record(45), std::out_of_range);
    EXPECT_THROW(t[-1], std::out_of_range);
    // The derived facts take the polling state's "no record" (0) without fuss.
    EXPECT_FALSE(t.EndActive(0));
    EXPECT_FALSE(t.EndActive(45));
    EXPECT_FALSE(t.UnitEnabled(0, Unit::Modem1));
}

TEST(DeviceTable, RecordNumbering)
{
    struct Case { int link, local, distant, sw, position; };
    // For link n the local record is 2n-1 and the distant record 2n. The switch is (n-1)/10+1 and
    // the position (n-1)%10+1. For example, link 11 gives records 21 and 22, on switch 2 at
    // position 1.
    const Case cases[] = {{1, 1, 2, 1, 1}, {3, 5, 6, 1, 3}, {10, 19, 20, 1, 10}, {11, 21, 22, 2, 1}, {20, 39, 40, 2, 10}};
    for (const auto& c : cases) {
        EXPECT_EQ(LocalRecord(c.link), c.local);
        EXPECT_EQ(DistantRecord(c.link), c.distant);
        EXPECT_EQ(SwitchOfLink(c.link), c.sw);
        EXPECT_EQ(PositionInSwitch(c.link), c.position);
        EXPECT_EQ(LinkOfRecord(c.local), c.link);
        EXPECT_EQ(LinkOfRecord(c.distant), c.link);
        EXPECT_EQ(SwitchOfRecord(c.distant), c.sw);
        EXPECT_TRUE(IsLocalRecord(c.local));
        EXPECT_FALSE(IsLocalRecord(c.distant));
    }
    EXPECT_EQ(SwitchRecord(1), 41);
    EXPECT_EQ(SwitchRecord(2), 43);
    EXPECT_EQ(RedundantRecord(1), 42);
    EXPECT_EQ(RedundantRecord(2), 44);
    EXPECT_EQ(SwitchOfRecord(42), 1);
    EXPECT_EQ(SwitchOfRecord(43), 2);
    EXPECT_EQ(LinkOfRecord(41), 0);
    EXPECT_FALSE(IsLinkRecord(41));
    EXPECT_TRUE(IsSwitchRecord(43));
    EXPECT_TRUE(IsRedundantRecord(44));
    EXPECT_EQ(SwitchOfLink(0), 0);
    EXPECT_EQ(SwitchOfLink(21), 0);
}

// An end is active when Modem1 or Trans1 has an address. SwitchOn follows the switch record's
// address. ColourRecordByConfig paints an active end green. On record 4 it paints Trans1, which
// has an address, aqua and Modem1, which has none, silver.
TEST(DeviceTable, DerivedFacts)
{
    DeviceTable t;
    t[3].Modem2Addr = "0005"; // a secondary unit alone does not make an end active
    t[4].Trans2Addr = "0006";
    EXPECT_FALSE(t.EndActive(3));
    EXPECT_FALSE(t.SystemActive());
    EXPECT_TRUE(t.UnitEnabled(3, Unit::Modem2));

    t[4].Trans1Addr = "0007";
    EXPECT_TRUE(t.EndActive(4));
    EXPECT_TRUE(t.SystemActive());

    EXPECT_FALSE(t.SwitchOn(2));
    t[43].Modem1Addr = "3000";
    EXPECT_TRUE(t.SwitchOn(2));
    EXPECT_FALSE(t.SwitchOn(1));
    EXPECT_FALSE(t.SwitchOn(3));

    t.ColourRecordByConfig(4);
    EXPECT_EQ(t[4].EndColour, Colours::Green);
    EXPECT_EQ(t[4].ColourOf(Unit::Trans1), Colours::Aqua);
    EXPECT_EQ(t[4].ColourOf(Unit::Modem1), Colours::Silver);
    t.ColourRecordByConfig(3);
    EXPECT_EQ(t[3].EndColour, Colours::Gray);
}

// From 0, Advance steps to the next active record and goes back to the lowest after the highest,
// setting WrappedAround when it does. With a limit of 40, record 44 drops out of the round.
TEST(PollIterator, VisitsActiveRecordsAndWrapsAround)
{
    DeviceTable t;
    t[2].Modem1Addr = "0001";
    t[7].Trans1Addr = "0002";
    t[44].Modem1Addr = "0003";
    PollIterator it;
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(it.Advance(t));
        seen.push_back(it.Current);
        if (i < 3) {
            EXPECT_FALSE(it.WrappedAround) << i;
        }
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 7, 44, 2}));
    EXPECT_TRUE(it.WrappedAround);

    // With a lower limit the last record is never visited.
    it = PollIterator{};
    seen.clear();
    for (int i = 0; i < 3; ++i) {
        it.Advance(t, 40);
        seen.push_back(it.Current);
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 7, 2}));
}

// With no active record, Advance fails and resets Current to 0. With a single active record,
// advancing from it lands on it again and counts as a wrap.
TEST(PollIterator, SingleActiveRecordAndEmptyTable)
{
    DeviceTable t;
    PollIterator it;
    it.Current = 5;
    EXPECT_FALSE(it.Advance(t));
    EXPECT_EQ(it.Current, 0);

    t[5].Modem1Addr = "0001";
    EXPECT_TRUE(it.Advance(t));
    EXPECT_EQ(it.Current, 5);
    it.WrappedAround = false;
    EXPECT_TRUE(it.Advance(t));
    EXPECT_EQ(it.Current, 5);
    EXPECT_TRUE(it.WrappedAround);
}

TEST(AddressText, Rule)
{
    // A space counts as the digit 0 ("1 2" gives "0102"). Reading stops at any other non-digit
    // ("12.9" gives "0012"). Empty, negative or five-digit input gives "0000".
    const std::pair<const char*, const char*> cases[] = {
        {"12", "0012"}, {"1 2", "0102"}, {"abc", "0000"}, {"9999", "9999"}, {"0", "0000"},
        {" 12", "0012"}, {"12.9", "0012"}, {"    ", "0000"}, {"-5", "0000"}, {"12345", "0000"}, {"", "0000"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(NormaliseAddress(in), out) << '"' << in << '"';
}

TEST(AddressText, OffsetsAndDictatedAddresses)
{
    EXPECT_EQ(OffsetAddress("0100", 4), "0104");
    EXPECT_EQ(OffsetAddress("9992", 7), "9999");
    EXPECT_EQ(OffsetAddress("9996", 7), ""); // never wraps round to a low address
    EXPECT_EQ(OffsetAddress("", 1), "");
    // DictatedAddress adds 100 per position to the base, so 1000 at position 10 gives 2000. 3000
    // giving 4100 puts RedundantPosition at 11.
    EXPECT_EQ(DictatedAddress("1000", 1), "1100");
    EXPECT_EQ(DictatedAddress("1000", 10), "2000");
    EXPECT_EQ(DictatedAddress("3000", RedundantPosition), "4100");
    EXPECT_EQ(DictatedAddress("0000", 3), "0300");
    EXPECT_EQ(DictatedAddress("", 3), "");
}

TEST(FieldText, DropsControlCharactersAndCuts)
{
    // The string needs the explicit length 6, because otherwise the embedded \0 would end it after
    // "a".
    EXPECT_EQ(FieldText(std::string("a\0b\r\nc", 6), 10), "abc");
    EXPECT_EQ(FieldText("a\tb", 10), "a b");
    EXPECT_EQ(FieldText("123456", 4), "1234");
    EXPECT_EQ(FieldText("\xe9t\xe9", 10), "\xe9t\xe9"); // the single-byte character set's letters stay
}
