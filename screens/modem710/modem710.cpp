// The 710 screen: its controls, opening, the frame's buttons and the modes.
#include "screens/modem710/modem710.h"

#include "screens/common/unit_site.h"
#include "screens/modem710/modem710_tables.h"
#include "support/support6.h"

namespace kestro {

using T = M710Tables;

const T::Items T::FecTypes = {" None (uncoded)", " Viterbi", " Viterbi + Reed-Sol", " Sequential",
                              " Sequential + Reed-Sol", " TCM", " TCM + Reed-Sol", " Turbo"};
const T::Items T::CodeRates = {" Rate 1/2", " Rate 3/4", " Rate 7/8", " Rate 2/3", " Rate 1/1", " Rate 21/44",
                               " Rate 5/16"};
const T::Items T::Modulations = {" BPSK", " QPSK", " OQPSK", " 8-PSK", " 16QAM"};
const T::Items T::Interfaces = {" RS422", " V.35", " RS232", " G.703 B", " G.703 U", " Audio", " LVDS"};
const T::Items T::TxFraming = {" None", " IBS", " IDR", " Drop", " PAXEL"};
const T::Items T::RxFraming = {" None", " IBS", " IDR", " Insert", " PAXEL"};
const T::Items T::Spectrum = {" Normal", " Inverted"};
const T::Items T::OffOn = {" Off", " On"};
const T::Items T::Carrier = {" Off", " On", " RTI"};
const T::Items T::ReedSolomon = {" Normal", " IESS-310 mode"};
const T::Items T::Volumes = {" -6", " -4", " -2", " +0", " +2", " +4", " +6"};
const T::Items T::Ternary = {" AMI", " B8ZS", " B6ZS", " HDB3"};
const T::Items T::EscTypes = {" 64k data channel", " 2 Audio channels"};
const T::Items T::TxClocks = {" Internal", " Tx Terrestrial (TT)", " Rx Loop-Timed", " External Ref"};
const T::Items T::RxClocks = {" Rx Satellite", " Tx Terrestrial (TT)", " Ext Ref source", " Insert"};
const T::Items T::RefTypes = {" Unbalanced", " Balanced"};
const T::Items T::Impedances = {" 50 ohm", " 75 ohm"};
const T::Items T::TestModes = {" Normal",      " Tx CW",           " Tx alt 101010", " IF loopback",
                               " RF loopback", " Digital Loopback", " I/O loopback",  " "};
const T::Items T::OduStates = {" Disabled", " Enabled"};
const T::Items T::StatsIntervals = {" Disabled",   " 10 minutes", " 20 minutes", " 30 minutes", " 40 minutes",
                                    " 50 minutes", " 60 minutes", " 70 minutes", " 80 minutes", " 90 minutes"};
const T::Items T::PaxelModes = {" PAXEL idle", " PAXEL Master"};
const T::Items T::TxBackward = {" Off", " S/W", " H/W"};
const T::Items T::Disabled = {" Disabled", " Enabled"};
const T::Items T::PowerIncrease = {" 0 dB", " 1 dB", " 2 dB", " 3 dB", " 4 dB",
                                   " 5 dB", " 6 dB", " 7 dB", " 8 dB", " 9 dB"};
const T::Items T::MaxAction = {" No action", " Generate TX alarm"};
const T::Items T::UnlockAction = {" Go to Nominal Power", " Go to Maximum Power"};
const T::Items T::LocalRemote = {" Local", " Remote"};
const T::Items T::DniTypes = {" T1-D4", " T1-ESF", " E1-CCS", " E1-CAS"};
const T::Items T::FramedRates = {"1544", "2048", "6312", "8448"};
const T::Items T::DropRatesT1 = {"64", "128", "192", "256", "320", "384", "512", "640", "768", "960", "1024", "1280",
                                 "1536"};
const T::Items T::DropRatesE1Ccs = {"64",  "128", "192", "256",  "320",  "384",  "512",
                                    "640", "768", "960", "1024", "1280", "1536", "1920"};
const T::Items T::DropRatesE1Cas = {"64", "128", "256", "384", "512", "768", "1024", "1536", "1920"};
const T::Items T::TurboOptions = {" None", " Turbo codec, to 10Mbps", " Turbo codec, to 20Mbps"};
const T::Items T::RateOptions = {" Standard, to 5Mbps", " to 10Mbps", " to 20Mbps"};
const T::Items T::ModulationOptions = {" Standard", " 8-PSK", " 16QAM", " both 8-PSK and 16QAM"};
const T::Items T::FramingOptions = {" Standard", " IBS", " IDR", " IBS and IDR", " IBS with Hi-rate ESC",
                                    " IBS with Hi-rate ESC and IDR"};
const T::Items T::DniOptions = {" None", " D+I", " Audio", " both D+I and Audio"};

namespace {

} // namespace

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
    edit_.pauseTicks = ReReadStep220 - PauseStep;
    edit_.cutQuestion = true;
    edit_.confirmDistantOnly = true;
    edit_.lockOnYes = true;
    edit_.sentInstruction = "Distant modem re-configuration sent, please wait...";

    BtnStatus.Name = "BtnStatusMod";
    BtnConfig.Name = "BtnConfigMod";
    KCONTROL(StatusPanel); KCONTROL(ConfigPanel); KCONTROL(LogPanel); KCONTROL(UtilitiesPanel);
    KCONTROL(BtnViewLog); KCONTROL(BtnUtilities); KCONTROL(Label60);
    SetViews(&StatusPanel, &ConfigPanel, &UtilitiesPanel, &LogPanel, &BtnUtilities, &BtnViewLog);

    // Status
    KCONTROL(StaUnitGrp); KCONTROL(StaFaultGrp); KCONTROL(StaRxGrp); KCONTROL(StaTxGrp);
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

    TFT.Items = RFT.Items = T::FecTypes;
    TCR.Items = RCR.Items = T::CodeRates;
    TMD.Items = RMD.Items = T::Modulations;
    TIT.Items = RIT.Items = T::Interfaces;
    TFM.Items = T::TxFraming;
    RFM.Items = T::RxFraming;
    TSI.Items = RSI.Items = T::Spectrum;
    TSC.Items = RDS.Items = LNB.Items = DNIloop.Items = RBA1.Items = RBA2.Items = RBA3.Items = RBA4.Items = T::OffOn;
    TXO.Items = T::Carrier;
    TRS.Items = RRS.Items = T::ReedSolomon;
    TVL1.Items = TVL2.Items = RVL1.Items = RVL2.Items = T::Volumes;
    TTC.Items = RTC.Items = T::Ternary;
    TET.Items = RET.Items = T::EscTypes;
    TCK.Items = T::TxClocks;
    RCK.Items = T::RxClocks;
    REF2.Items = T::RefTypes;
    TIP.Items = RIP.Items = T::Impedances;
    TST.Items = T::TestModes;
    ODU.Items = T::OduStates;
    SSI.Items = T::StatsIntervals;
    EFM.Items = T::PaxelModes;
    TBA1.Items = TBA2.Items = TBA3.Items = TBA4.Items = T::TxBackward;
    AUP.Items = T::Disabled;
    ConfAPPd.Items = T::PowerIncrease;
    ConfAPPa.Items = T::MaxAction;
    ConfAPPb.Items = T::UnlockAction;
    LRS.Items = T::LocalRemote;
    DTY.Items = ITY.Items = T::DniTypes;
    ODU.Visible = false;
    SyncCaptions();

    DNIbox.Caption = "Drop and Insert";
    DNIbox.Visible = false;
    DropChanBox.Caption = "Drop Channels";
    InsertChanBox.Caption = "Insert Channels";
    BtnDup.Caption = "Drop &Up";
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
    GridLegend.Resize(1, 3);
    GridLegend.FixedRows = 0;
    for (auto* g : {&GridDrop, &GridInsert}) {
        g->Resize(24, 2);
        g->FixedRows = 1;
    }

    NlogLines.Caption = "";
    BtnReadEvLog.Caption = "Read &Events Log";
    BtnReadStatsLog.Caption = "Read Sta&tistics Log";
    LogFiles.Setup([this] { BtnReadModemLogClick(); });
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
    for (int i = 0; i <= 9; ++i) MemConfigListBox.Items.push_back(" " + std::to_string(i));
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
    for (auto* m : {&MemoTX, &MemoRX, &MemoUn, &MemoPC}) m->MinHeight = 150;
    BtnFactory.Caption = "Installed &Options";
    BtnFactoryHide.Caption = "Hid&e";
    BoxFactOptions.Caption = "Installed Options";
    BoxFactOptions.Visible = false;
    OptTurbo.Items = T::TurboOptions;
    OptDrate.Items = T::RateOptions;
    OptModul.Items = T::ModulationOptions;
    OptFramg.Items = T::FramingOptions;
    OptDInAM.Items = T::DniOptions;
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
    REF.OnEnter = [this] {
        if ((!Remote && !DistantEnd) || REF.ReadOnly) return;
        EnterAnyEdit(REF);
        SavedText = REF.Text;
        Instruction.Caption = "Enter Ext Ref Freq, between 2.4 and 20MHz";
    };
    REF.OnExit = [this] { REFexit(); };
    REF2.OnEnter = [this] { EnterAnyList(REF2); };
    REF2.OnChange = [this] { REFexit(); };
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

    // The configuration's rows: entering, leaving, changing.
    static const ParamTable<TDetail710> table{T::Rows()};
    table.Wire(*this);
    for (const auto& r : T::Rows()) {
        if (r.edit) {
            ui::Edit* box = &(this->*r.edit);
            auto exit = box->OnExit;
            auto enter = box->OnEnter;
            // Only a unit that takes orders from here is edited; a box that
            // cannot be typed into sends nothing when it is left.
            box->OnEnter = [this, box, enter] {
                if ((!Remote && !DistantEnd) || box->ReadOnly) return;
                enter();
                EnterAnyEdit(*box);
            };
            const ParamRow<TDetail710>* row = &r;
            box->OnExit = [this, box, row, exit] { LeaveRowBox(*box, *row, exit); };
        }
        if (r.list) {
            ui::ComboBox* list = &(this->*r.list);
            auto change = list->OnChange;
            list->OnEnter = [this, list] { EnterAnyList(*list); };
            list->OnChange = [this, list, change] { ChangeRowList(*list, change); };
        }
    }
    Timer2.Enabled = false;
    AddMode("STATUS1", {[this] { Status1Entry(); }, [this] { Status1Steps(); }});
    AddMode("STATUS2", {[this] { Status2Steps(); }, [this] { Status2Steps(); }});
    AddMode("CONFIG", {[this] { ConfigEntry(); }, [this] { ConfigSteps(); }});
    AddMode("SETCONFIG", {[this] { ConfigEntry(); }, [this] { ConfigSteps(); }, true});
    AddMode("READLOG", {[this] { LogEntry(); }, [this] { LogSteps(); }});
    AddMode("UTILITIES", {[this] { UtilitiesEntry(); }, [this] { UtilitiesSteps(); }});
    AddMode("LOADSTMEM", {[this] { MemoryEntry(); }, [this] { MemorySteps(); }});
    AddMode("SWITCHOVER", {[this] { SwitchoverEntry(); }, [this] { SwitchoverSteps(); }});
}

void TDetail710::FormActivate()
{
    SetCurrentModemModel(710);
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

    Remote = true;
    OnLine = false;
    WasLocal = false;
    StepRequest = 0;
    EventsCount = StatsCount = 0;
    PendingCommand.clear();
    DistantEnd = IsDistantEnd(Site());

    EnableViewButtons(false, false, false, false);
    ClearStatus();

    // The installed options, from the identity text.
    const std::string& id = Site().identity;
    const auto digit = [&id](long pos, int count) {
        const char c = At(id, pos);
        const int d = c >= '0' && c <= '9' ? c - '0' : 0;
        return d < count ? d : 0;
    };
    OptTurboDigit = digit(1, 3);
    OptRateDigit = digit(5, 3);
    OptModDigit = digit(6, 4);
    OptFrameDigit = digit(7, 6);
    OptDniDigit = digit(8, 4);
    DandI = (OptDniDigit & 1) != 0;
    Audio = (OptDniDigit >> 1) == 1;
    BtnDNI.Visible = DandI;
    if (OptTurboDigit == 0) {
        TFT.Items = RFT.Items = T::Items(T::FecTypes.begin(), T::FecTypes.end() - 1);
    }
    OptTurbo.ItemIndex = OptTurboDigit;
    OptDrate.ItemIndex = OptRateDigit;
    OptModul.ItemIndex = OptModDigit;
    OptFramg.ItemIndex = OptFrameDigit;
    OptDInAM.ItemIndex = OptDniDigit;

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
    ForgetFailedEntry();
    BoxFactOptions.Visible = false;
    LoadPreview.Visible = false;
    DNIPreview.Visible = false;
    BtnConfig.Caption = Contains(mode, "CONFIG") ? "Re-Read Con&fig" : "Con&figure";
}

void TDetail710::CommandSent(const std::string& command)
{
    // An unreadable configuration keeps its error on show.
    if (!Contains(StateName, "CONFIG") || ConfigReadFailed) return;
    if (Contains(command, "?")) Instruction.Caption = "Reading the QRV-710, please wait...";
    else if (Contains(command, "=")) Instruction.Caption = "Configuring the QRV-710, please wait...";
}

void TDetail710::BtnUtilitiesClick()
{
    ClearUtilityNotes();
    RequestMode("UTILITIES");
}

void TDetail710::BtnFactoryClick()
{
    OptTurbo.ItemIndex = OptTurboDigit;
    OptDrate.ItemIndex = OptRateDigit;
    OptModul.ItemIndex = OptModDigit;
    OptFramg.ItemIndex = OptFrameDigit;
    OptDInAM.ItemIndex = OptDniDigit;
    BoxFactOptions.Visible = true;
}

} // namespace kestro
