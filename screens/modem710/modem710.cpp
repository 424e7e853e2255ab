// The 710 screen: its controls, opening, the frame's buttons and the modes.
#include "screens/modem710/modem710.h"

#include <algorithm>

#include "protocol/modem_models.h"
#include "screens/common/unit_site.h"
#include "screens/modem710/modem710_tables.h"
#include "support/support6.h"

namespace kestro {

using T = M710Tables;

namespace {

// Each list's items with what the unit reports for them: the item's place in
// the list, except where the unit writes something else.
constexpr ListItem kFecTypes[] = {{" None (uncoded)", "0"},        {" Viterbi", "1"},
                                  {" Viterbi + Reed-Sol", "2"},    {" Sequential", "3"},
                                  {" Sequential + Reed-Sol", "4"}, {" TCM", "5"},
                                  {" TCM + Reed-Sol", "6"},        {" Turbo", "7"}};
// The rates are listed in the order of the unit's codes, not in numeric order: 2/3 is code 3,
// after 7/8.
constexpr ListItem kCodeRates[] = {{" Rate 1/2", "0"}, {" Rate 3/4", "1"},   {" Rate 7/8", "2"}, {" Rate 2/3", "3"},
                                   {" Rate 1/1", "4"}, {" Rate 21/44", "5"}, {" Rate 5/16", "6"}};
constexpr ListItem kModulations[] = {{" BPSK", "0"}, {" QPSK", "1"}, {" OQPSK", "2"}, {" 8-PSK", "3"}, {" 16QAM", "4"}};
constexpr ListItem kInterfaces[] = {{" RS422", "0"},   {" V.35", "1"},  {" RS232", "2"}, {" G.703 B", "3"},
                                    {" G.703 U", "4"}, {" Audio", "5"}, {" LVDS", "6"}};
constexpr ListItem kTxFraming[] = {{" None", "0"}, {" IBS", "1"}, {" IDR", "2"}, {" Drop", "3"}, {" PAXEL", "4"}};
constexpr ListItem kRxFraming[] = {{" None", "0"}, {" IBS", "1"}, {" IDR", "2"}, {" Insert", "3"}, {" PAXEL", "4"}};
constexpr ListItem kSpectrum[] = {{" Normal", "0"}, {" Inverted", "1"}};
constexpr ListItem kOffOn[] = {{" Off", "0"}, {" On", "1"}};
constexpr ListItem kCarrier[] = {{" Off", "0"}, {" On", "1"}, {" RTI", "2"}};
constexpr ListItem kReedSolomon[] = {{" Normal", "0"}, {" IESS-310 mode", "1"}};
// A volume travels as its signed value, two characters.
constexpr ListItem kVolumes[] = {{" -6", "-6"}, {" -4", "-4"}, {" -2", "-2"}, {" +0", "+0"},
                                 {" +2", "+2"}, {" +4", "+4"}, {" +6", "+6"}};
constexpr ListItem kTernary[] = {{" AMI", "0"}, {" B8ZS", "1"}, {" B6ZS", "2"}, {" HDB3", "3"}};
constexpr ListItem kEscTypes[] = {{" 64k data channel", "0"}, {" 2 Audio channels", "1"}};
constexpr ListItem kTxClocks[] = {
    {" Internal", "0"}, {" Tx Terrestrial (TT)", "1"}, {" Rx Loop-Timed", "2"}, {" External Ref", "3"}};
constexpr ListItem kRxClocks[] = {
    {" Rx Satellite", "0"}, {" Tx Terrestrial (TT)", "1"}, {" Ext Ref source", "2"}, {" Insert", "3"}};
// The reference's type is the letter after its frequency in "REF?" and "REF=".
constexpr ListItem kRefTypes[] = {{" Unbalanced", "U"}, {" Balanced", "B"}};
// An impedance travels as its first digit.
constexpr ListItem kImpedances[] = {{" 50 ohm", "5"}, {" 75 ohm", "7"}};
// Code 7 has no name of its own, so its item shows as a blank.
constexpr ListItem kTestModes[] = {{" Normal", "0"},      {" Tx CW", "1"},            {" Tx alt 101010", "2"},
                                   {" IF loopback", "3"}, {" RF loopback", "4"},      {" Digital Loopback", "5"},
                                   {" I/O loopback", "6"}, {" ", "7"}};
constexpr ListItem kOduStates[] = {{" Disabled", "0"}, {" Enabled", "1"}};
constexpr ListItem kStatsIntervals[] = {{" Disabled", "0"},   {" 10 minutes", "1"}, {" 20 minutes", "2"},
                                        {" 30 minutes", "3"}, {" 40 minutes", "4"}, {" 50 minutes", "5"},
                                        {" 60 minutes", "6"}, {" 70 minutes", "7"}, {" 80 minutes", "8"},
                                        {" 90 minutes", "9"}};
// The third item is listed only while the unit reports it: a slave is set from its master.
constexpr ListItem kPaxelModes[] = {{" PAXEL idle", "0"}, {" PAXEL Master", "1"}, {"PAXEL slave", "2"}};
constexpr ListItem kTxBackward[] = {{" Off", "0"}, {" S/W", "1"}, {" H/W", "2"}};
constexpr ListItem kDisabled[] = {{" Disabled", "0"}, {" Enabled", "1"}};
constexpr ListItem kPowerIncrease[] = {{" 0 dB", "0"}, {" 1 dB", "1"}, {" 2 dB", "2"}, {" 3 dB", "3"}, {" 4 dB", "4"},
                                       {" 5 dB", "5"}, {" 6 dB", "6"}, {" 7 dB", "7"}, {" 8 dB", "8"}, {" 9 dB", "9"}};
constexpr ListItem kMaxAction[] = {{" No action", "0"}, {" Generate TX alarm", "1"}};
constexpr ListItem kUnlockAction[] = {{" Go to Nominal Power", "0"}, {" Go to Maximum Power", "1"}};
constexpr ListItem kLocalRemote[] = {{" Local", "0"}, {" Remote", "1"}};
constexpr ListItem kDniTypes[] = {{" T1-D4", "0"}, {" T1-ESF", "1"}, {" E1-CCS", "2"}, {" E1-CAS", "3"}};
// The wire form of a rate is nine characters, the rate in kbps padded with zeros and given three
// decimals: "1544" travels as "01544.000".
constexpr ListItem kFramedRates[] = {
    {"1544", "01544.000"}, {"2048", "02048.000"}, {"6312", "06312.000"}, {"8448", "08448.000"}};
constexpr ListItem kDropRatesT1[] = {{"64", "00064.000"},   {"128", "00128.000"},  {"192", "00192.000"},
                                     {"256", "00256.000"},  {"320", "00320.000"},  {"384", "00384.000"},
                                     {"512", "00512.000"},  {"640", "00640.000"},  {"768", "00768.000"},
                                     {"960", "00960.000"},  {"1024", "01024.000"}, {"1280", "01280.000"},
                                     {"1536", "01536.000"}};
constexpr ListItem kDropRatesE1Ccs[] = {{"64", "00064.000"},   {"128", "00128.000"},  {"192", "00192.000"},
                                        {"256", "00256.000"},  {"320", "00320.000"},  {"384", "00384.000"},
                                        {"512", "00512.000"},  {"640", "00640.000"},  {"768", "00768.000"},
                                        {"960", "00960.000"},  {"1024", "01024.000"}, {"1280", "01280.000"},
                                        {"1536", "01536.000"}, {"1920", "01920.000"}};
// The E1-CAS drop list leaves out 192, 320, 640, 960 and 1280, which the E1-CCS list has.
constexpr ListItem kDropRatesE1Cas[] = {{"64", "00064.000"},   {"128", "00128.000"}, {"256", "00256.000"},
                                        {"384", "00384.000"},  {"512", "00512.000"}, {"768", "00768.000"},
                                        {"1024", "01024.000"}, {"1536", "01536.000"}, {"1920", "01920.000"}};
// The plain data-rate list holds every drop rate and every framed rate, in ascending order.
constexpr ListItem kDataRates[] = {{"64", "00064.000"},   {"128", "00128.000"},  {"192", "00192.000"},
                                   {"256", "00256.000"},  {"320", "00320.000"},  {"384", "00384.000"},
                                   {"512", "00512.000"},  {"640", "00640.000"},  {"768", "00768.000"},
                                   {"960", "00960.000"},  {"1024", "01024.000"}, {"1280", "01280.000"},
                                   {"1536", "01536.000"}, {"1544", "01544.000"}, {"1920", "01920.000"},
                                   {"2048", "02048.000"}, {"6312", "06312.000"}, {"8448", "08448.000"}};
// The identity text's option digits, and the memory locations' digits.
constexpr ListItem kTurboOptions[] = {
    {" None", "0"}, {" Turbo codec, to 10Mbps", "1"}, {" Turbo codec, to 20Mbps", "2"}};
constexpr ListItem kRateOptions[] = {{" Standard, to 5Mbps", "0"}, {" to 10Mbps", "1"}, {" to 20Mbps", "2"}};
constexpr ListItem kModulationOptions[] = {
    {" Standard", "0"}, {" 8-PSK", "1"}, {" 16QAM", "2"}, {" both 8-PSK and 16QAM", "3"}};
constexpr ListItem kFramingOptions[] = {{" Standard", "0"},    {" IBS", "1"},
                                        {" IDR", "2"},         {" IBS and IDR", "3"},
                                        {" IBS with Hi-rate ESC", "4"}, {" IBS with Hi-rate ESC and IDR", "5"}};
constexpr ListItem kDniOptions[] = {{" None", "0"}, {" D+I", "1"}, {" Audio", "2"}, {" both D+I and Audio", "3"}};
// The ten memory locations' texts and values are the digits 0 to 9.
constexpr ListItem kMemoryLocations[] = {{" 0", "0"}, {" 1", "1"}, {" 2", "2"}, {" 3", "3"}, {" 4", "4"},
                                         {" 5", "5"}, {" 6", "6"}, {" 7", "7"}, {" 8", "8"}, {" 9", "9"}};

} // namespace

// Each static list views its array above, so a list and its array always have the same items in
// the same order.
const T::Items T::FecTypes = kFecTypes;
const T::Items T::CodeRates = kCodeRates;
const T::Items T::Modulations = kModulations;
const T::Items T::Interfaces = kInterfaces;
const T::Items T::TxFraming = kTxFraming;
const T::Items T::RxFraming = kRxFraming;
const T::Items T::Spectrum = kSpectrum;
const T::Items T::OffOn = kOffOn;
const T::Items T::Carrier = kCarrier;
const T::Items T::ReedSolomon = kReedSolomon;
const T::Items T::Volumes = kVolumes;
const T::Items T::Ternary = kTernary;
const T::Items T::EscTypes = kEscTypes;
const T::Items T::TxClocks = kTxClocks;
const T::Items T::RxClocks = kRxClocks;
const T::Items T::RefTypes = kRefTypes;
const T::Items T::Impedances = kImpedances;
const T::Items T::TestModes = kTestModes;
const T::Items T::OduStates = kOduStates;
const T::Items T::StatsIntervals = kStatsIntervals;
const T::Items T::PaxelModes = kPaxelModes;
const T::Items T::TxBackward = kTxBackward;
const T::Items T::Disabled = kDisabled;
const T::Items T::PowerIncrease = kPowerIncrease;
const T::Items T::MaxAction = kMaxAction;
const T::Items T::UnlockAction = kUnlockAction;
const T::Items T::LocalRemote = kLocalRemote;
const T::Items T::DniTypes = kDniTypes;
const T::Items T::FramedRates = kFramedRates;
const T::Items T::DropRatesT1 = kDropRatesT1;
const T::Items T::DropRatesE1Ccs = kDropRatesE1Ccs;
const T::Items T::DropRatesE1Cas = kDropRatesE1Cas;
const T::Items T::DataRates = kDataRates;
const T::Items T::TurboOptions = kTurboOptions;
const T::Items T::RateOptions = kRateOptions;
const T::Items T::ModulationOptions = kModulationOptions;
const T::Items T::FramingOptions = kFramingOptions;
const T::Items T::DniOptions = kDniOptions;
const T::Items T::MemoryLocations = kMemoryLocations;

// Returns the texts of the first count items, with count clipped to the list's length. For
// example, Texts(PaxelModes, 2) gives the idle and Master items and leaves out the slave.
std::vector<std::string> T::Texts(Items items, std::size_t count)
{
    std::vector<std::string> out;
    for (const auto& item : items.first(std::min(count, items.size()))) out.emplace_back(item.text);
    return out;
}

// A linear search that returns the position of the first item whose wire value matches, or -1 when
// none does.
int T::IndexOf(Items items, const std::string& wire)
{
    for (std::size_t i = 0; i < items.size(); ++i)
        if (wire == items[i].wire) return static_cast<int>(i);
    return -1;
}

// The text is empty for a value the list does not hold.
std::string T::TextOf(Items items, const std::string& wire)
{
    const int i = IndexOf(items, wire);
    return i < 0 ? std::string() : items[static_cast<std::size_t>(i)].text;
}


namespace {

// The Installed Options box: each list shows one digit of the identity text.
struct OptionList {
    // The option's list on the screen.
    ui::ComboBox TDetail710::*list;
    // The items that list shows, in the order of their digits.
    const T::Items* items;
    // The member that keeps the digit read from the identity text.
    int TDetail710::*digit;
    long position; // in the identity text, from 1
};

std::span<const OptionList> OptionLists()
{
    using S = TDetail710;
    static const OptionList lists[] = {
        {&S::OptTurbo, &T::TurboOptions, &S::OptTurboDigit, 1},
        {&S::OptDrate, &T::RateOptions, &S::OptRateDigit, 5},
        {&S::OptModul, &T::ModulationOptions, &S::OptModDigit, 6},
        {&S::OptFramg, &T::FramingOptions, &S::OptFrameDigit, 7},
        {&S::OptDInAM, &T::DniOptions, &S::OptDniDigit, 8},
    };
    return lists;
}

} // namespace

// One file name is shared by every 710 screen for as long as the program runs. A chosen log file
// is therefore offered again when the screen is next opened.
std::string& TDetail710::DataFileName()
{
    static std::string name;
    return name;
}

TDetail710::TDetail710(ILink& link, ui::IDialogs& dialogs, const std::string& role, const std::string& address,
                       UnitSite site)
    : StepScreen(link, dialogs, role, address, std::move(site), 5)
{
    SetUnitClock(&UnitClk);
    UnitClk.DateFirst = true;
    Caption = "Detail of one Modem";
    Maximised = true;
    StretchRow = 0;

    engine_.timeoutNotice = "Communications were timed out, check system set-up";
    engine_.captureSteps = true;
    engine_.minimumReplySeconds = {{"TST", 3}};
    engine_.clearNoteOnReply = true;
    edit_.sendStep = ChangeSend;
    edit_.replyStep = ChangeReply;
    edit_.idleStep = ConfigIdle;
    edit_.refusedText = "Command was not accepted. Re-reading unit...";
    edit_.timedOutText = "Timed out. Check Timeout-Time. Re-reading unit...";
    edit_.refusalOnMessageLine = true;
    edit_.sameValueNotSent = true;
    edit_.pauseStep = PauseStep;
    // The pause after a refused or timed-out change lasts as many ticks as there are steps from
    // PauseStep to ReReadStep220.
    edit_.pauseTicks = ReReadStep220 - PauseStep;
    edit_.cutQuestion = true;
    edit_.confirmDistantOnly = true;
    edit_.lockOnYes = true;
    edit_.sentInstruction = "Distant modem re-configuration sent, please wait...";
    edit_.busyNote = "Waiting for response, please wait...";
    edit_.busyColour = Colours::Blue;
    edit_.onlyWhenIdle = true;
    DeclareSettings();

    BtnStatus.Name = "BtnStatusMod";
    BtnConfig.Name = "BtnConfigMod";
    KCONTROL(StatusPanel); KCONTROL(ConfigPanel); KCONTROL(LogPanel); KCONTROL(UtilitiesPanel);
    KCONTROL(BtnViewLog); KCONTROL(BtnUtilities); KCONTROL(Label60);
    SetViews(&StatusPanel, &ConfigPanel, &UtilitiesPanel, &LogPanel, &BtnUtilities, &BtnViewLog);

    // Status
    KCONTROL(StaUnitGrp); KCONTROL(StaFaultGrp); KCONTROL(StaRxGrp); KCONTROL(StaTxGrp);
    // Each status field is added together with its caption label, named "Cap" followed by the
    // field's name.
    for (const auto& f : T::StatusFields()) {
        Add(this->*f.panel, f.name);
        auto& l = captions_.emplace_back();
        l.Caption = f.caption;
        Add(l, (std::string("Cap") + f.name).c_str());
    }

    // Configuration
    KCONTROL(TxGroup); KCONTROL(RxGroup); KCONTROL(UnitGroup); KCONTROL(AlarmMasks); KCONTROL(PaxelBox);
    KCONTROL(ClocksBox); KCONTROL(ExtRefBox); KCONTROL(BkwdBox); KCONTROL(AupcBox);
    KCONTROL(BtnBkwd); KCONTROL(BtnSwopAUPCunit); KCONTROL(BtnDNI);
    // A setting gets a caption label only when its table entry has a caption.
    for (const auto& s : T::Settings()) {
        Add(s.control(*this), s.name);
        if (s.caption) {
            auto& l = captions_.emplace_back();
            l.Caption = s.caption;
            Add(l, (std::string("Cap") + s.name).c_str());
        }
    }
    KCONTROL(TxFreqLbl); KCONTROL(Label25); KCONTROL(LblTDR); KCONTROL(LblRDR); KCONTROL(TxPowLevLbl);
    KCONTROL(Label36); KCONTROL(Label32); KCONTROL(LblRBS); KCONTROL(LblESA); KCONTROL(Label20);
    KCONTROL(LblConfAPPc); KCONTROL(LblCID); KCONTROL(LblLRS);

    // Drop and insert
    KCONTROL(DNIbox); KCONTROL(DropChanBox); KCONTROL(InsertChanBox); KCONTROL(GridLegend);
    KCONTROL(GridDrop); KCONTROL(GridInsert); KCONTROL(BtnDup); KCONTROL(BtnDdn); KCONTROL(BtnIup);
    KCONTROL(BtnIdn); KCONTROL(BtnSendDNI); KCONTROL(BtnHideDNI); KCONTROL(DTY); KCONTROL(ITY);
    KCONTROL(DNIloop); KCONTROL(tx_DNI_alarm_box); KCONTROL(rx_DNI_alarm_box); KCONTROL(Label87);

    // Logs
    KCONTROL(NlogLines); KCONTROL(NLogStats); KCONTROL(Label19); KCONTROL(Label3);
    KCONTROL(BtnReadEvLog); KCONTROL(BtnReadStatsLog);
    for (auto& [control, name] : LogFiles.All()) Add(*control, name);

    // Utilities
    KCONTROL(ClockBox); KCONTROL(BufferBox); KCONTROL(MemBox); KCONTROL(SwitchBox);
    KCONTROL(Label66); KCONTROL(Label71); KCONTROL(Label78); KCONTROL(Label79); KCONTROL(Label89);
    KCONTROL(Label80); KCONTROL(Label57); KCONTROL(Label64); KCONTROL(Label90); KCONTROL(Label56);
    KCONTROL(Label58); KCONTROL(Label61); KCONTROL(Label63);
    KCONTROL(OffsetListBox); KCONTROL(OffsetPart); KCONTROL(MemConfigListBox);
    KCONTROL(BtnSetModTime); KCONTROL(DoCenterBuff); KCONTROL(BtnLoadMem); KCONTROL(BtnStoreMem);
    KCONTROL(BtnProceedLoad); KCONTROL(BtnCancelLoad); KCONTROL(BtnForceSwitch);
    KCONTROL(LoadPreview); KCONTROL(DNIPreview); KCONTROL(MemoTX); KCONTROL(MemoRX); KCONTROL(MemoUn);
    KCONTROL(MemoPC); KCONTROL(GridDNI); KCONTROL(Label4); KCONTROL(Label41); KCONTROL(Label102);
    KCONTROL(BtnFactory); KCONTROL(BtnFactoryHide); KCONTROL(BoxFactOptions);
    KCONTROL(OptTurbo); KCONTROL(OptDrate); KCONTROL(OptModul); KCONTROL(OptFramg); KCONTROL(OptDInAM);
    // These labels are added without text. The loop below gives them their captions by counting
    // back from the end of captions_. The two lists must keep the same length and order, 13 each,
    // and nothing may be added to captions_ in between.
    for (const char* name : {"CapUnitClock", "CapPcClock", "CapOffset", "CapPart", "CapMemory", "CapOptTurbo",
                             "CapOptDrate", "CapOptModul", "CapOptFramg", "CapOptDInAM", "CapDTY", "CapITY",
                             "CapDNIloop"}) {
        auto& l = captions_.emplace_back();
        Add(l, name);
    }
    const char* utilityCaptions[] = {"Unit date and time:", "Computer date and time:", "Offset (hours):",
                                     "Part hour:", "Memory location:", "Turbo codec:", "Data rate:",
                                     "Modulation:", "Framing:", "D+I / Audio:", "Drop type", "Insert type",
                                     "Loop"};
    for (std::size_t i = 0; i < std::size(utilityCaptions); ++i)
        captions_[captions_.size() - std::size(utilityCaptions) + i].Caption = utilityCaptions[i];

    // ---- Captions and items
    BtnStatus.Caption = "Read &Status";
    BtnConfig.Caption = "Con&figure";
    BtnViewLog.Caption = "View &Log";
    BtnUtilities.Caption = "&Utilities";
    StatusPanel.Caption = "Status";
    ConfigPanel.Caption = "Configuration";
    LogPanel.Caption = "Logs";
    UtilitiesPanel.Caption = "Utilities";
    StaUnitGrp.Caption = "Unit";
    StaFaultGrp.Caption = "Faults";
    StaRxGrp.Caption = "Receive";
    StaTxGrp.Caption = "Transmit";
    Label60.Caption = "The Modem is not in REMOTE mode";
    Label60.FontColor = Colours::Red;
    Label60.Visible = false;

    TxGroup.Caption = "Transmit";
    RxGroup.Caption = "Receive";
    UnitGroup.Caption = "Unit";
    AlarmMasks.Caption = "Alarm Masks";
    PaxelBox.Caption = "PAXEL Parameters";
    ClocksBox.Caption = "Clocks";
    ExtRefBox.Caption = "External Reference";
    BkwdBox.Caption = "Backward Alarms";
    AupcBox.Caption = "AUPC";
    BtnBkwd.Caption = "View &Bkwd Alarms";
    BtnSwopAUPCunit.Caption = "View AU&PC";
    BtnDNI.Caption = "View &D+I";
    BkwdBox.Visible = false;
    AupcBox.Visible = false;
    TxFreqLbl.Caption = "Tx Frequency (MHz)";
    Label25.Caption = "Rx Frequency (MHz)";
    LblTDR.Caption = "Tx Data Rate (kbps)";
    LblRDR.Caption = "Rx Data Rate (kbps)";
    TxPowLevLbl.Caption = "Tx Power Level (dBm)";
    Label36.Caption = "Eb/No Alarm (dB)";
    Label32.Caption = "Sweep (+/- kHz)";
    LblRBS.Caption = "Buffer Size (bytes)";
    LblESA.Caption = "Slave Address";
    Label20.Caption = "Ext Ref Freq (MHz)";
    LblConfAPPc.Caption = "Target Eb/No (dB)";
    LblCID.Caption = "Circuit ID";
    LblLRS.Caption = "Local/Remote";
    MaskTxAIS.Caption = "Tx AIS";
    MaskRxAGC.Caption = "Rx AGC";
    MaskBuffer.Caption = "Buffer";
    MaskRxAIS.Caption = "Rx AIS";
    MaskEbNo.Caption = "Eb/No";
    CID.MaxLength = 40;

    // The lists of the rows show their rows' items; the slave mode is listed
    // only while the unit reports it, and the rate lists are filled from the
    // interface, framing and D+I type when the configuration is shown.
    T::Params().ListItems(*this);
    // The PAXEL list starts with only the idle and Master items.
    EFM.Items = T::Texts(T::PaxelModes, 2);
    TDRlist.Items.clear();
    RDRlist.Items.clear();
    // The reference-type list is filled here, apart from the row lists.
    REF2.Items = T::Texts(T::RefTypes);
    ODU.Visible = false;
    SyncCaptions();

    DNIbox.Caption = "Drop and Insert";
    DNIbox.Visible = false;
    DropChanBox.Caption = "Drop Channels";
    InsertChanBox.Caption = "Insert Channels";
    BtnDup.Caption = "D&rop Up"; // Alt+U is the Utilities view's
    BtnDdn.Caption = "Drop D&own";
    BtnIup.Caption = "I&nsert Up";
    BtnIdn.Caption = "Insert Do&wn";
    BtnSendDNI.Caption = "Confi&gure D+I";
    BtnHideDNI.Caption = "Hid&e D+I";
    tx_DNI_alarm_box.Caption = "Drop terrestrial alarm";
    rx_DNI_alarm_box.Caption = "Insert terrestrial alarm";
    Label87.Caption = "Select a channel, then use the Up and Down buttons to choose its timeslot";
    Label87.Visible = false;
    // The hint wraps under the channel boxes: at full length it made the D+I box so wide
    // that the lists of the other boxes were cut short on a 1280-pixel screen.
    Label87.WordWrap = true;
    // The legend grid gets its cell texts in FormActivate.
    GridLegend.Resize(1, 3);
    GridLegend.FixedRows = 0;
    for (auto* g : {&GridDrop, &GridInsert}) {
        // The first row of each channel grid is fixed; FormActivate numbers it.
        g->Resize(24, 2);
        g->FixedRows = 1;
    }

    NlogLines.Caption = "";
    BtnReadEvLog.Caption = "Read &Events Log";
    BtnReadStatsLog.Caption = "Read Sta&tistics Log";
    // The log file boxes call the modem-log read when they act.
    LogFiles.Setup([this] { BtnReadModemLogClick(); });
    // The screen starts with the name kept from the last time it was open.
    LogFiles.FileName = DataFileName();

    ClockBox.Caption = "Unit Clock";
    BufferBox.Caption = "Buffer";
    MemBox.Caption = "Configuration Memories";
    SwitchBox.Caption = "1:1 Switchover";
    Label56.Caption = "Re-centering of the buffer is not allowed at this time";
    Label58.Caption = "Re-centering the buffer will cause a brief loss of traffic";
    Label61.Caption = "To control switchover, the modem must be the On-Line unit in a 1:1 pair";
    Label63.Caption = "Forcing a switchover hands traffic to the Off-Line unit";
    UnitClk.Prepare(" 0");
    MemConfigListBox.Items = T::Texts(T::MemoryLocations);
    BtnSetModTime.Caption = "Set &Time and Date";
    DoCenterBuff.Caption = "Center &Buffer";
    BtnLoadMem.Caption = "Loa&d Config";
    BtnStoreMem.Caption = "Sto&re Config";
    BtnProceedLoad.Caption = "  Confir&m";
    BtnCancelLoad.Caption = "C&ancel";
    BtnForceSwitch.Caption = "Force &1:1 Switch";
    LoadPreview.Caption = "Memory preview";
    DNIPreview.Caption = "D+I preview";
    LoadPreview.Visible = DNIPreview.Visible = false;
    GridDNI.Resize(24, 3);
    GridDNI.MinHeight = 90;
    // Seven lines of each stored setting, the rest a scroll away: with the installed
    // options and the D+I preview up, a taller preview pushed the view past the screen.
    for (auto* m : {&MemoTX, &MemoRX, &MemoUn, &MemoPC}) m->MinHeight = 120;
    BtnFactory.Caption = "Installed &Options";
    BtnFactoryHide.Caption = "Hid&e";
    BoxFactOptions.Caption = "Installed Options";
    BoxFactOptions.Visible = false;
    // The option lists are for display only: they are filled here and disabled, and SelectOptions
    // sets them from the identity digits.
    for (const auto& o : OptionLists()) (this->*o.list).Items = T::Texts(*o.items);
    for (auto* o : {&OptTurbo, &OptDrate, &OptModul, &OptFramg, &OptDInAM}) o->Enabled = false;
    for (auto* f : {&MemoTX, &MemoRX, &MemoUn, &MemoPC}) f->ReadOnly = true;

    // ---- Handlers
    BtnBkwd.OnClick = [this] { BtnBkwdClick(); };
    BtnSwopAUPCunit.OnClick = [this] { BtnSwopAUPCunitClick(); };
    BtnDNI.OnClick = [this] { BtnDNIClick(); };
    BtnHideDNI.OnClick = [this] { BtnHideDNIClick(); };
    BtnDup.OnClick = [this] { BtnDupClick(); };
    BtnDdn.OnClick = [this] { BtnDdnClick(); };
    BtnIup.OnClick = [this] { BtnIupClick(); };
    BtnIdn.OnClick = [this] { BtnIdnClick(); };
    BtnSendDNI.OnClick = [this] { BtnSendDNIclick(); };
    tx_DNI_alarm_box.OnClick = [this] { tx_DNI_alarm_boxExit(); };
    rx_DNI_alarm_box.OnClick = [this] { rx_DNI_alarm_boxExit(); };
    for (auto* m : {&MaskTxAIS, &MaskRxAGC, &MaskBuffer, &MaskRxAIS, &MaskEbNo}) {
        m->OnEnter = [this] { AlarmMaskEnter(); };
        m->OnClick = [this] { AlarmMaskExit(); };
    }
    // The reference frequency's box is entered only on a remote or distant-end unit. Unlike the
    // row boxes, a read-only REF is not entered at all.
    REF.OnEnter = [this] {
        if ((!Remote && !DistantEnd) || REF.ReadOnly) return;
        EnterAnyEdit(REF);
        Instruction.Caption = "Enter Ext Ref Freq, between 2.4 and 20MHz";
    };
    REF.OnExit = [this] { REFexit(); };
    REF2.OnEnter = [this] { EnterAnyList(REF2); };
    REF2.OnChange = [this] { RefTypeChange(); };
    BtnReadEvLog.OnClick = [this] { BtnReadEvLogClick(); };
    BtnReadStatsLog.OnClick = [this] { BtnReadStatsLogClick(); };
    BtnSetModTime.OnClick = [this] { BtnSetModTimeClick(); };
    DoCenterBuff.OnClick = [this] { DoCenterBuffClick(); };
    OffsetListBox.OnEnter = [this] { OffsetListBoxEnter(); };
    BtnLoadMem.OnClick = [this] { BtnLoadMemClick(); };
    BtnStoreMem.OnClick = [this] { BtnStoreMemClick(); };
    BtnProceedLoad.OnClick = [this] { BtnProceedLoadClick(); };
    BtnCancelLoad.OnClick = [this] { BtnCancelLoadClick(); };
    BtnForceSwitch.OnClick = [this] { BtnForceSwitchClick(); };
    BtnFactory.OnClick = [this] { BtnFactoryClick(); };
    BtnFactoryHide.OnClick = [this] { BtnFactoryHideClick(); };
    // These controls are marked ActsOnUnit, the ones whose use sends something to the unit.
    for (ui::Control* c : std::initializer_list<ui::Control*>{
             &BtnSetModTime, &DoCenterBuff, &BtnLoadMem, &BtnStoreMem, &BtnProceedLoad, &BtnForceSwitch, &BtnSendDNI,
             &MaskTxAIS, &MaskRxAGC, &MaskBuffer, &MaskRxAIS, &MaskEbNo, &tx_DNI_alarm_box, &rx_DNI_alarm_box, &REF2})
        c->ActsOnUnit = true;
    // The Utilities view's result lines: a result must not move the buttons beside it.
    for (auto* l : {&Label90, &Label80, &Label89, &Label64, &Label57}) l->Message = true;

    // The configuration's rows: entering, leaving, changing.
    T::Params().Wire(*this);
    for (const auto& r : T::Rows()) {
        if (r.edit) {
            ui::Edit* box = &(this->*r.edit);
            auto exit = box->OnExit;
            auto enter = box->OnEnter;
            // Only a unit that takes orders from here is edited. A box the
            // focus lands in while the panel is locked (Tab from the box whose
            // change locked it) is entered all the same, without its prompt:
            // what is typed there once the panel unlocks goes out when it is left.
            box->OnEnter = [this, box, enter] {
                // Nothing is done on a unit that is neither remote nor the distant end.
                if (!Remote && !DistantEnd) return;
                // A read-only box skips the row's own enter handler, which gives the prompt, but
                // is still entered.
                if (!box->ReadOnly) enter();
                EnterAnyEdit(*box);
            };
            const ParamRow<TDetail710>* row = &r;
            // Leaving the box hands the row and its original exit handler to LeaveRowBox.
            box->OnExit = [this, box, row, exit] { LeaveRowBox(*box, *row, exit); };
        }
        if (r.list) {
            ui::ComboBox* list = &(this->*r.list);
            const ParamRow<TDetail710>* row = &r;
            list->OnEnter = [this, list] { EnterAnyList(*list); };
            // A list change goes through ChangeRowList with the list's row.
            list->OnChange = [this, list, row] { ChangeRowList(*list, *row); };
        }
    }
    Timer2.Enabled = false;
    AddMode("STATUS1", {[this] { Status1Entry(); }, [this] { Status1Steps(); }});
    // STATUS2 has no entry of its own; its entry is the same step function it runs on each tick.
    AddMode("STATUS2", {[this] { Status2Steps(); }, [this] { Status2Steps(); }});
    AddMode("CONFIG", {[this] { ConfigEntry(); }, [this] { ConfigSteps(); }});
    // SETCONFIG uses the same entry and steps as CONFIG and adds the flag true.
    AddMode("SETCONFIG", {[this] { ConfigEntry(); }, [this] { ConfigSteps(); }, true});
    AddMode("READLOG", {[this] { LogEntry(); }, [this] { LogSteps(); }});
    AddMode("UTILITIES", {[this] { UtilitiesEntry(); }, [this] { UtilitiesSteps(); }});
    // Memory() is called again on each entry and each tick rather than stored once.
    AddMode("LOADSTMEM", {[this] { Memories.Entry(Memory()); }, [this] { Memories.Steps(Memory(), DistantEnd); }});
    AddMode("SWITCHOVER", {[this] { Switchover.Entry(); }, [this] { Switchover.Steps(DistantEnd); }});
}

void TDetail710::FormActivate()
{
    UseModemModel(710);
    // The header row of each channel grid is numbered from 1 to the column count.
    for (auto* g : {&GridDrop, &GridInsert})
        for (int c = 0; c < g->ColCount; ++c) g->Cell(c, 0) = std::to_string(c + 1);
    BtnCaptureFile.Caption = CaptureButtonCaption(link_.CaptureOn());
    Label18.Caption = CaptureLabelCaption(link_.CaptureOn());
    ShowView(true, false, false, false);
    for (auto* l : {&NlogLines, &NLogStats, &Label19, &Label3}) l->FontColor = Colours::Blue;
    Label60.FontColor = Colours::Red;
    Instruction.Caption.clear();
    SetMessageLine("", Colours::Black);

    OffsetListBox.Select(" 0");
    OffsetPart.ItemIndex = 3;
    MemConfigListBox.ItemIndex = 0;
    GridLegend.Cell(0, 0) = "Channel";
    GridLegend.Cell(0, 1) = "Drop timeslot";
    GridLegend.Cell(0, 2) = "Insert timeslot";

    // The screen starts out assuming a remote, off-line unit with no pending command.
    Remote = true;
    OnLine = false;
    WasLocal = false;
    StepRequest = 0;
    Logs.eventsToRead = Logs.statisticsToRead = 0;
    PendingCommand.clear();
    DistantEnd = IsDistantEnd(Site());

    EnableViewButtons(false, false, false, false);
    ClearStatus();

    // The installed options, from the identity text.
    const std::string& id = Site().identity;
    // Each option digit is read from its position in the identity text. A character that is not a
    // digit, or a digit beyond the list's items, becomes 0. For example, '2' at position 5 selects
    // " to 20Mbps", and '7' at position 1 falls back to " None", since the Turbo list has only 3
    // items.
    for (const auto& o : OptionLists()) {
        const char c = At(id, o.position);
        const int d = c >= '0' && c <= '9' ? c - '0' : 0;
        this->*o.digit = d < static_cast<int>(o.items->size()) ? d : 0;
    }
    DandI = (OptDniDigit & 1) != 0;
    Audio = (OptDniDigit >> 1) == 1;
    BtnDNI.Visible = DandI;
    // Without the Turbo codec the coding lists end before " Turbo".
    if (OptTurboDigit == 0) TFT.Items = RFT.Items = T::Texts(T::FecTypes, T::FecTypes.size() - 1);
    SelectOptions();

    // The local/remote setting is hidden for the distant end.
    LRS.Visible = LblLRS.Visible = !DistantEnd;
    Caption = "Detail of " + Role() + ", link: " + Site().linkId + "       QRV-710";
    Timer2.Enabled = true;
    RequestMode("STATUS1");
}

void TDetail710::ModeChanged(const std::string& mode)
{
    // A change not yet asked about belongs to the view being left.
    if (ConfirmPending && TimerModalBox.Enabled) {
        TimerModalBox.Enabled = false;
        ConfirmPending = false;
    }
    ForgetFailedEntries();
    BoxFactOptions.Visible = false;
    LoadPreview.Visible = false;
    DNIPreview.Visible = false;
    // The configure button reads "Re-Read" while a CONFIG or SETCONFIG mode is active.
    BtnConfig.Caption = Contains(mode, "CONFIG") ? "Re-Read Con&fig" : "Con&figure";
}

void TDetail710::CommandSent(const std::string& command)
{
    // An unreadable configuration keeps its error on show.
    if (!Contains(StateName, "CONFIG") || ConfigReadFailed) return;
    // "?" is checked first, so a command holding both "?" and "=" is shown as a read.
    if (Contains(command, "?")) Instruction.Caption = "Reading the QRV-710, please wait...";
    else if (Contains(command, "=")) Instruction.Caption = "Configuring the QRV-710, please wait...";
}

void TDetail710::BtnUtilitiesClick()
{
    // Old utility results are cleared before the Utilities mode starts.
    ClearUtilityNotes();
    RequestMode("UTILITIES");
}

void TDetail710::SelectOptions()
{
    // Each digit is at most its list's last position, so its text form always matches an item's
    // wire value, whose values run "0", "1" and so on.
    for (const auto& o : OptionLists())
        (this->*o.list).ItemIndex = T::IndexOf(*o.items, std::to_string(this->*o.digit));
}

void TDetail710::BtnFactoryClick()
{
    // The lists are selected again from the stored digits every time the box is opened.
    SelectOptions();
    BoxFactOptions.Visible = true;
}

} // namespace kestro
