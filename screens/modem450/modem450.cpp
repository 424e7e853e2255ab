// The 450 screen: its controls, the opening and the frame's buttons.
#include "screens/modem450/modem450.h"

#include "protocol/modem_models.h"
#include "screens/common/unit_site.h"
#include "screens/modem450/modem450_internal.h"
#include "support/support6.h"

namespace kestro {

// A function-local static, so every 450 screen that does not override this shares one event file
// name; it is returned by reference so that callers can set it as well as read it.
std::string& TDetail450T::EventFileName()
{
    static std::string name;
    return name;
}

// Searches the labels built from the caption table by their Name. The const_cast lets callers
// restyle a label through a const screen. A name with no match returns one static blank label that
// is not among captions_, so a setting made through a missed lookup changes nothing on the form.
ui::Label& TDetail450T::Cap(const char* name) const
{
    for (auto& l : captions_)
        if (l.Name == name) return const_cast<ui::Label&>(l);
    static ui::Label none;
    return none;
}

// Builds the screen with the 450's own description, Qrv450().
TDetail450T::TDetail450T(ILink& link, ui::IDialogs& dialogs, const std::string& role, const std::string& address,
                         UnitSite site)
    : TDetail450T(link, dialogs, role, address, std::move(site), Qrv450())
{
}

// Both Model and madeAs_ start at the given description. OpenScreen puts Model back to madeAs_ on
// each opening before it may swap Model for the description that matches the unit's identity.
TDetail450T::TDetail450T(ILink& link, ui::IDialogs& dialogs, const std::string& role, const std::string& address,
                         UnitSite site, const Model450& model)
    : EventLogScreen(link, dialogs, role, address, std::move(site), 5), Model(&model), madeAs_(&model)
{
    // The unit clock is registered before its display order is set just below.
    SetUnitClock(&UnitClk);
    // The modems show a clock as date, then time.
    UnitClk.DateFirst = true;
    Maximised = true;
    StretchRow = 0;
    BtnStatus.Name = "BtnStatusMod";
    BtnConfig.Name = "BtnConfigMod";
    engine_.timeoutNotice = model.timeoutNotice;
    engine_.captureSteps = model.captureSteps;
    // With the description's slow test mode, a "TST" reply is given at least 3 seconds.
    if (model.slowTestMode) engine_.minimumReplySeconds = {{"TST", 3}};
    engine_.clearNoteOnReply = true;
    edit_.sendStep = steps::EditSend;
    edit_.replyStep = steps::EditReply;
    edit_.idleStep = CfgIdle;
    // With refusalOnMessageLine set, this refusal text goes on the message line.
    edit_.refusedText = "Command was not accepted, re-reading from unit...";
    edit_.refusalOnMessageLine = true;
    edit_.pauseStep = CfgPause;
    // The pause length, immediate asking and lock-on-yes come from the model description, so each
    // model can differ here.
    edit_.pauseTicks = model.pauseTicks;
    edit_.askAtOnce = model.askAtOnce;
    edit_.lockOnYes = model.lockOnYes;
    edit_.cutQuestion = false;
    edit_.confirmDistantOnly = true;
    // A number typed another way but equal to the unit's value changes nothing.
    edit_.sameValueNotSent = true;
    edit_.sentInstruction = "Distant modem re-configuration sent, please wait...";
    edit_.busyNote = "Please wait until the configuration has been read";
    // One change at a time, and none while the configuration is being read; a
    // declined question leaves the panel as it was: nothing is read again.
    edit_.onlyWhenIdle = true;
    edit_.declinedStep = CfgIdle;

    KCONTROL(StatusBox); KCONTROL(ConfigBox); KCONTROL(UtilitiesBox); KCONTROL(LogBox);
    KCONTROL(BtnViewLog); KCONTROL(BtnUtilities);
    // The four view boxes are passed in the same order as ShowView's and EnableViewButtons' flags:
    // status, configuration, utilities, logs.
    SetViews(&StatusBox, &ConfigBox, &UtilitiesBox, &LogBox, &BtnUtilities, &BtnViewLog);

    // Status
    KCONTROL(StaUnitGrp); KCONTROL(StaFaultGrp); KCONTROL(StaRxGrp); KCONTROL(AUPCbox);
    KCONTROL(CircuitID2); KCONTROL(SerialNo); KCONTROL(SwareRev); KCONTROL(LocRemState);
    KCONTROL(NrLogEvents); KCONTROL(NrLogStats); KCONTROL(Temperature);
    KCONTROL(UnitFault); KCONTROL(TXfault); KCONTROL(RXfault);
    KCONTROL(EbNo); KCONTROL(FreqOffset); KCONTROL(BER); KCONTROL(BufferFill); KCONTROL(Redundancy);
    KCONTROL(AGC); KCONTROL(TXO); KCONTROL(StaREB); KCONTROL(StaPLI);

    // Configuration
    KCONTROL(TxBox); KCONTROL(BoxTXdetail); KCONTROL(RxBox); KCONTROL(BoxRXdetail); KCONTROL(UnitBox);
    KCONTROL(MaskBox); KCONTROL(AUPCdisplaybox); KCONTROL(BoxCIM); KCONTROL(BoxRXO);
    KCONTROL(TxFreq); KCONTROL(TxDataRate); KCONTROL(TxFECtype); KCONTROL(TxFECrate); KCONTROL(TxMod);
    KCONTROL(TxSpectrum); KCONTROL(TxScrambler); KCONTROL(TxPowLev); KCONTROL(TxClkSrc); KCONTROL(TxCarrier);
    KCONTROL(RxFreq); KCONTROL(RxDataRate); KCONTROL(RxFECtype); KCONTROL(RxFECrate); KCONTROL(RxMod);
    KCONTROL(RxSpectrum); KCONTROL(RxDescrambler); KCONTROL(RxSweep); KCONTROL(RxClkMode); KCONTROL(EbNoAlarmPt);
    KCONTROL(RxBuffer);
    KCONTROL(InterfaceType); KCONTROL(TestMode); KCONTROL(IFimpedance); KCONTROL(PAXELslaveAdd);
    KCONTROL(ODUcomms); KCONTROL(FramingMode); KCONTROL(CircuitID); KCONTROL(ssi); KCONTROL(ConfLRS);
    KCONTROL(MaskTxAIS); KCONTROL(MaskRxAGC); KCONTROL(MaskBuffer); KCONTROL(MaskRxAIS); KCONTROL(MaskEbNo);
    KCONTROL(ConfAUP); KCONTROL(ConfAPPa); KCONTROL(ConfAPPb); KCONTROL(ConfAPPc); KCONTROL(ConfAPPd);
    KCONTROL(IPaddress); KCONTROL(BoxLNB); KCONTROL(BtnSwopAUPCunit); KCONTROL(BtnSendToUnit);

    // Utilities
    KCONTROL(CenterBuffBox); KCONTROL(SwitchBox); KCONTROL(DateTimeBox); KCONTROL(MemoryBox);
    KCONTROL(LoadPreviewBox);
    KCONTROL(Label60); KCONTROL(Label58); KCONTROL(DoCenterBuff); KCONTROL(Label57);
    KCONTROL(Label63); KCONTROL(BtnForceSwitch); KCONTROL(Label64);
    KCONTROL(Label66); KCONTROL(Label78); KCONTROL(Label79); KCONTROL(Label71);
    KCONTROL(OffsetListBox); KCONTROL(OffsetPart); KCONTROL(BtnSetModTime); KCONTROL(Label89); KCONTROL(Label80);
    KCONTROL(MemConfigListBox); KCONTROL(BtnLoadMem); KCONTROL(BtnStoreMem); KCONTROL(BtnProceedLoad);
    KCONTROL(BtnCancelLoad); KCONTROL(Label90);
    KCONTROL(MemoTX); KCONTROL(MemoRX); KCONTROL(MemoUn); KCONTROL(MemoPC);

    // Logs
    KCONTROL(NLogStats); KCONTROL(BtnReadEvLog); KCONTROL(BtnReadStatsLog);
    AddLogControls();

    // Caption table entries without a name are skipped. Each named one becomes a label in
    // captions_, which is where Cap finds it later.
    for (const auto& c : Modem450Tables::Captions()) {
        if (!c.name) continue;
        auto& l = captions_.emplace_back();
        l.Caption = c.text;
        Add(l, c.name);
    }

    // Captions
    BtnViewLog.Caption = "&Logs";
    BtnUtilities.Caption = "&Utilities";
    StatusBox.Caption = "Status";
    ConfigBox.Caption = "Configuration";
    UtilitiesBox.Caption = "Utilities";
    LogBox.Caption = "Logs";
    StaUnitGrp.Caption = "Unit";
    StaFaultGrp.Caption = "Faults";
    StaRxGrp.Caption = "Demodulator";
    AUPCbox.Caption = "Automatic Uplink Power Control";
    TxBox.Caption = "Transmit";
    RxBox.Caption = "Receive";
    UnitBox.Caption = "Unit";
    MaskBox.Caption = "Alarm Masks";
    AUPCdisplaybox.Caption = "Automatic Uplink Power Control";
    BoxCIM.Caption = "CIM: IP address";
    BoxRXO.Caption = "RX only";
    MaskTxAIS.Caption = "Tx AIS";
    MaskRxAGC.Caption = "Rx AGC";
    MaskBuffer.Caption = "Buffer";
    MaskRxAIS.Caption = "Rx AIS";
    MaskEbNo.Caption = "Eb/No";
    // A pattern for the address format, not an address.
    IPaddress.Text = "aaa.bbb.ccc/dd";
    BtnSwopAUPCunit.Caption = "Show AUPC &Parameters";
    BtnSendToUnit.Caption = "Send To U&nit";
    // Limits the editable circuit ID to 24 characters.
    CircuitID.MaxLength = 24;

    CenterBuffBox.Caption = "Center Buffer";
    SwitchBox.Caption = "Switch 1:1";
    DateTimeBox.Caption = "Date and Time";
    MemoryBox.Caption = "Load and Store";
    LoadPreviewBox.Caption = "Load Preview";
    DoCenterBuff.Caption = " Center &Buffer";
    BtnForceSwitch.Caption = "Force &1:1 Switch";
    BtnLoadMem.Caption = "L&oad";
    BtnStoreMem.Caption = "Sto&re";
    BtnProceedLoad.Caption = "Co&nfirm"; // Alt+O is "L&oad"
    BtnCancelLoad.Caption = "C&ancel";
    Label60.Caption = "The Modem is not in REMOTE mode";
    UnitClk.Prepare(" 0");
    BtnSetModTime.Caption = "Set &Time and Date";
    // Ten memory slots, " 0" to " 9", written with a leading space. OpenScreen selects the first.
    for (int i = 0; i <= 9; ++i) MemConfigListBox.Items.push_back(" " + std::to_string(i));
    for (auto* m : {&MemoTX, &MemoRX, &MemoUn, &MemoPC}) {
        m->ReadOnly = true;
        m->MinHeight = 250; // a stored configuration shown whole
    }

    BtnReadEvLog.Caption = "Read &Events Log";
    BtnReadStatsLog.Caption = "Read Sta&tistics Log";
    // Only the caption is set below; the file-name button stays hidden.
    BtnChooseFilename.Visible = false;
    BtnNewDataFile.Caption = "Ne&w Data File";
    BtnExistDataFile.Caption = "&Overwrite Data File";
    BtnAppendDataFile.Caption = "&Append to Data File";
    BtnReadUnitLog.Caption = "&Read Log";
    LblNewDataFile.Caption = "There is no pre-existing data file. A new file will be made to store the log data.";
    LblExistDataFile.Caption = "A data file of that name exists. Please choose to:";
    LblLoadData.Caption = "Now read the modem and store the log information to file";
    BtnChooseFilename.Caption = "Choose File &Name";

    // The same status fields that ClearStatus blanks. Here only their design-time captions are
    // cleared.
    for (auto* f : {&CircuitID2, &SerialNo, &SwareRev, &LocRemState, &NrLogEvents, &NrLogStats, &UnitFault,
                    &RXfault, &TXfault, &EbNo, &FreqOffset, &BER, &BufferFill, &Redundancy, &AGC, &TXO,
                    &Temperature, &StaREB, &StaPLI})
        f->Caption.clear();
    // The field stays blank: the unit has no temperature to report.
    Temperature.Hint = "n/a: this modem does not report its temperature";
    // Every view and the optional groups start hidden; OpenScreen's ShowView makes only the status
    // view visible.
    for (auto* box : {&StatusBox, &ConfigBox, &UtilitiesBox, &LogBox, &BoxNewDataFile, &BoxExistDataFile,
                      &LoadDataBox, &LoadPreviewBox, &AUPCdisplaybox, &BoxCIM, &BoxRXO})
        box->Visible = false;

    // Handlers
    OnShow = [this] { FormActivate(); };
    BtnStatus.OnClick = [this] { BtnStatusModClick(); };
    BtnConfig.OnClick = [this] { BtnConfigModClick(); };
    BtnViewLog.OnClick = [this] { BtnViewLogClick(); };
    BtnUtilities.OnClick = [this] { BtnUtilitiesClick(); };
    BtnSwopAUPCunit.OnClick = [this] { BtnSwopAUPCunitClick(); };
    BtnReadEvLog.OnClick = [this] { BtnReadEvLogClick(); };
    BtnReadStatsLog.OnClick = [this] { BtnReadStatsLogClick(); };
    BtnReadUnitLog.OnClick = [this] { BtnReadLogClick(); };
    DoCenterBuff.OnClick = [this] { DoCenterBuffClick(); };
    BtnSetModTime.OnClick = [this] { BtnSetModTimeClick(); };
    BtnLoadMem.OnClick = [this] { BtnLoadMemClick(); };
    BtnStoreMem.OnClick = [this] { BtnStoreMemClick(); };
    BtnProceedLoad.OnClick = [this] { BtnProceedLoadClick(); };
    BtnCancelLoad.OnClick = [this] { BtnCancelLoadClick(); };
    BtnForceSwitch.OnClick = [this] { BtnForceSwitchClick(); };
    // These controls are flagged as ones that send something to the unit. The list includes both
    // FEC type lists.
    for (ui::Control* c : std::initializer_list<ui::Control*>{
             &DoCenterBuff, &BtnForceSwitch, &BtnSetModTime, &BtnLoadMem, &BtnStoreMem, &BtnProceedLoad, &MaskTxAIS,
             &MaskRxAGC, &MaskBuffer, &MaskRxAIS, &MaskEbNo, &ConfAPPa, &ConfAPPb, &ConfAPPd, &ConfLRS, &FramingMode,
             &TxFECtype, &RxFECtype})
        c->ActsOnUnit = true;
    // The Utilities view's result lines: a result must not move the buttons beside it.
    for (auto* l : {&Label90, &Label80, &Label89, &Label64, &Label57}) l->Message = true;
    // Moving into the offset list wipes earlier utility results, so an old result does not sit
    // beside a new choice.
    OffsetListBox.OnEnter = [this] { ClearUtilityLines(); };

    // Each mode pairs an entry action with a step action. STATUS1 has its first step run the
    // model's FirstRead command sequence, and STATUS2 has no entry action. The memory and
    // switchover modes pass Distant on to their steps.
    AddMode("STATUS1", {[this] { StatusEntry(); }, [this] { RunCommandStep<TDetail450T>(*this, FirstRead()); }});
    AddMode("STATUS2", {nullptr, [this] { StatusLoopSteps(); }});
    AddMode("CONFIG", {[this] { ConfigEntry(); }, [this] { ConfigSteps(); }});
    // Settings follow one another without the record's pause after each reply.
    AddMode("SETCONFIG", {nullptr, [this] { ConfigSteps(); }, true});
    AddMode("READLOG", {[this] { LogEntry(); }, [this] { LogSteps(); }});
    AddMode("UTILITIES", {[this] { UtilitiesEntry(); }, [this] { UtilitiesSteps(); }});
    AddMode("LOADSTMEM", {[this] { Memories.Entry(Memory()); }, [this] { Memories.Steps(Memory(), Distant); }});
    AddMode("SWITCHOVER", {[this] { Switchover.Entry(); }, [this] { Switchover.Steps(Distant); }});
    // The model's captions are applied last, so they replace any caption set above. Control names
    // that Find does not locate are ignored.
    WireConfiguration();
    for (const auto& [control, caption] : model.captions)
        if (ui::Control* c = Find(control)) c->Caption = caption;
}

// ---- Opening --------------------------------------------------------------------------------------

void TDetail450T::FormActivate()
{
    // OpenScreen resets everything before the timer starts and STATUS1 is requested, so the first
    // read begins from a clean state.
    OpenScreen();
    Timer2.Enabled = true;
    RequestMode("STATUS1");
}

void TDetail450T::OpenScreen()
{
    // Runs again on every activation, so each opening starts from the same defaults rather than
    // from the last session's state.
    Maximised = true;
    BtnCaptureFile.Caption = CaptureButtonCaption(link_.CaptureOn());
    Label18.Caption = CaptureLabelCaption(link_.CaptureOn());
    // Flags in order status, configuration, utilities, logs: only the status view is shown.
    ShowView(true, false, false, false);
    for (auto* l : {&NlogLines, &NLogStats, &Label19, &Label3, &Label66, &Label71, &Label79, &Label69, &Instruction})
        l->FontColor = Colours::Blue;
    Label60.FontColor = Colours::Red;
    Cap("LblPAXEL").FontColor = Colours::Gray;
    // The PAXEL address is shown greyed and cannot be edited.
    PAXELslaveAdd.Enabled = false;
    for (auto* l : {&Instruction, &Label54, &Label66, &Label71, &Label79}) l->Caption.clear();
    OffsetListBox.Select(" 0");
    // Default utility choices: offset " 0", the fourth offset part and memory slot 0.
    OffsetPart.ItemIndex = 3;
    MemConfigListBox.ItemIndex = 0;

    Remote = true;
    OnLine = StatsLog = Framing = NoComms = FaultMarker = false;
    FaultRefusals = 0;
    ConfigRead = false;
    Step = 0;
    ConfirmText.clear();
    ConfirmPending = false;
    // Whether this screen works on the distant end is taken from the site. The memory and
    // switchover modes are given this value.
    Distant = IsDistantEnd(Site());

    // All four view buttons start disabled.
    EnableViewButtons(false, false, false, false);
    ClearStatus();
    UnitBox.Visible = true;
    AUPCdisplaybox.Visible = false;
    BoxCIM.Visible = false;

    // The model is what the identity the main window read says, unless the
    // model reads its identity itself: then it has no options, no receive-only
    // handling, no uplink power control and no CIM.
    Model = madeAs_;
    // A model that reads its identity itself gets an empty variant, so it has no band limits,
    // options, CIM or receive-only handling from here.
    Variant = Model->readsIdentity ? ModemVariant{} : VariantFromIdentity(Site().identity);
    if (!Model->readsIdentity)
        if (const Model450* m = Model450ByCode(Variant.modelCode)) Model = m;
    ModelCode = Model->code;
    UseModemModel(ModelCode);
    FreqLow = Variant.freqLow;
    FreqHigh = Variant.freqHigh;
    // Uplink power control comes from the model's registration, not from the identity read by the
    // main window.
    const bool aupc = Model->Registered().uplinkPowerControl;
    BtnSwopAUPCunit.Visible = AUPCbox.Visible = aupc;
    InterfaceType.Items = Texts(items450::Interface);
    // The last interface entry is dropped when the variant has no CIM.
    if (!Variant.cim) InterfaceType.Items.pop_back();
    if (Variant.cim) {
        BoxCIM.Visible = false; // shown with the AUPC group
        BtnSwopAUPCunit.Caption = "Show AUPC + CIM &Param";
    }
    // Revision 0 is assumed before the lists are built. ApplyRevision therefore drops " RTI" until
    // SoftwareRevision is set to 1.11 or later.
    SoftwareRevision = 0;
    BuildFecLists();
    ApplyRevision();

    const bool rx = Variant.receiveOnly;
    BoxRXO.Visible = rx;
    if (rx) BtnSwopAUPCunit.Visible = false;
    for (ui::Control* c : std::initializer_list<ui::Control*>{
             &TxBox, &MaskTxAIS, &TXfault, &Cap("LblTXfault"), &TXO, &Cap("LblTXO"), &StaPLI, &Cap("LblStaPLI"),
             &TestMode, &Cap("LblTestMode"), &PAXELslaveAdd, &Cap("LblPAXEL"), &MemoTX})
        c->Visible = !rx;

    // The model name, band, options and receive-only texts are joined without separators;
    // captionTail_ keeps the result.
    captionTail_ = Variant.modelName + Variant.bandText + Variant.optionsText + Variant.rxOnlyText;
    // A model's fixed opening caption takes precedence. Otherwise the caption is built from the
    // role, the link ID, seven spaces and the tail.
    Caption = Model->openingCaption ? Model->openingCaption
                                    : "Detail of " + Role() + ", link: " + Site().linkId + "       " + captionTail_;
    // The model's hidden list runs after every visibility change above, so it wins over the
    // receive-only and AUPC rules.
    for (const char* control : Model->hidden)
        if (ui::Control* c = Find(control)) c->Visible = false;
}

void TDetail450T::BuildFecLists()
{
    // A model that lists its own FEC types shows them read-only and fills no Fec table. FecCodeOf
    // then gives -1 for any index.
    if (!Model->fecTypes.empty()) {
        // No FEC type setting: the lists show the model's codings, none chosen.
        Fec.clear();
        for (auto* l : {&TxFECtype, &RxFECtype}) {
            l->Items = Texts(Model->fecTypes);
            l->ItemIndex = -1;
            l->Enabled = false;
        }
        return;
    }
    // The entries depend on the variant and on the software revision, so BuildFecLists runs with
    // the revision in force at the time.
    Fec = FecTypeList(Variant, SoftwareRevision);
    std::vector<std::string> texts;
    for (const auto& e : Fec) texts.push_back(e.text);
    for (auto* l : {&TxFECtype, &RxFECtype}) {
        // The old ItemIndex is checked against the Fec just rebuilt: an index past its end gives
        // -1. Otherwise the code found there is mapped back to its first position.
        const int code = FecCodeOf(*l);
        l->Items = texts;
        l->ItemIndex = code < 0 ? -1 : FecPositionOf(code);
    }
}

void TDetail450T::ApplyRevision()
{
    // Carrier items come from the model's "TXO" row if it has one, and otherwise from the family
    // list.
    const Row* carrier = Params().Find("TXO");
    TxCarrier.Items = Texts(carrier ? carrier->items : std::span<const ListItem>(items450::Carrier));
    // The carrier under RTI control comes with software 1.11.
    if (TxCarrier.Items.back() == " RTI" && SoftwareRevision < 1.11 - 1e-9) TxCarrier.Items.pop_back();
    // Once " RTI" is removed, an index that pointed to it is cleared to -1.
    if (TxCarrier.ItemIndex >= static_cast<int>(TxCarrier.Items.size())) TxCarrier.ItemIndex = -1;
}

int TDetail450T::FecCodeOf(const ui::ComboBox& list) const
{
    // A negative index, meaning no choice, or one beyond the Fec table gives -1.
    if (list.ItemIndex < 0 || list.ItemIndex >= static_cast<int>(Fec.size())) return -1;
    return Fec[static_cast<std::size_t>(list.ItemIndex)].code;
}

int TDetail450T::FecPositionOf(int code) const
{
    // The first entry with the code wins; if the code is absent, the result is -1.
    for (std::size_t i = 0; i < Fec.size(); ++i)
        if (Fec[i].code == code) return static_cast<int>(i);
    return -1;
}

void TDetail450T::ClearStatus()
{
    // Clears the values and resets both colours, so a fault colour from the last reading does not
    // carry over.
    for (auto* f : {&CircuitID2, &SerialNo, &SwareRev, &LocRemState, &NrLogEvents, &NrLogStats, &UnitFault,
                    &RXfault, &TXfault, &EbNo, &FreqOffset, &BER, &BufferFill, &Redundancy, &AGC, &TXO,
                    &Temperature, &StaREB, &StaPLI}) {
        f->Caption.clear();
        f->Color = Colours::Default;
        f->FontColor = Colours::Black;
    }
}

void TDetail450T::BtnUtilitiesClick()
{
    // Old utility results are cleared before the mode's entry action runs.
    ClearUtilityLines();
    RequestMode("UTILITIES");
}

void TDetail450T::BtnSwopAUPCunitClick()
{
    // The same panel area toggles between the unit settings and the AUPC group. The CIM box
    // appears with the AUPC group only when the variant has CIM, and the button caption names the
    // group that will appear next.
    if (UnitBox.Visible) {
        UnitBox.Visible = false;
        AUPCdisplaybox.Visible = true;
        BoxCIM.Visible = Variant.cim;
        BtnSwopAUPCunit.Caption = "Show Unit &Parameters";
    } else {
        UnitBox.Visible = true;
        AUPCdisplaybox.Visible = false;
        BtnSwopAUPCunit.Caption = Variant.cim ? "Show AUPC + CIM &Param" : "Show AUPC &Parameters";
    }
}

} // namespace kestro
