/*
 * Builds and drives the main window. The constructor names every control, sets its captions and
 * wires each click, double click and timer tick to a handler, and Layout places the same controls
 * by those names in a grid of parents, rows and columns. The poller owns the table, set-up,
 * engine, timer and watchers; the window holds only references to them and is handed to the poller
 * through SetView so the poller can report through it. When the window shows, FormActivate loads
 * the station and the comms settings. Either the comms dialog or the direct button then opens the
 * port, and PortOpened hides the start box and hands the work to the poller. Options, set-up and
 * detail screens open modally through the dialogs service, and their results are handled in
 * callbacks.
 */
#include "app/topmodule.h"

#include "app/alarm_journal.h"

#include "serial/port_problem.h"
#include "support/folder.h"
#include "support/freshness.h"
#include "support/support6.h"

namespace kestro {

namespace {
// Builds a control's name from its link number; for example ("Loc", 3, "Lbl") gives "Loc3Lbl". The
// constructor and Layout both use it, so each name added here matches a name that Layout places.
std::string Numbered(const char* prefix, int n, const char* suffix = "")
{
    return prefix + std::to_string(n) + suffix;
}
} // namespace

// The references bind to Poll's members, so they rely on Poll being declared first in the class;
// members are built in declaration order. LinkEdit and SwitchConfig both get the poller's table
// through Table.
TTopModule::TTopModule(TSerialComms& comms, ILink& link, ui::IDialogs& dialogs, const std::string& executableName)
    : Poll(link, dialogs), Table(Poll.Table), Setup(Poll.Setup), Engine(Poll.Engine), Timer1(Poll.Timer1),
      Watchers(Poll.Watchers), LinkEdit(Table), SwitchConfig(Table), comms_(comms), link_(link), dialogs_(dialogs)
{
    // From here on the poller reports through this window's PollView overrides.
    Poll.SetView(this);
    Caption = "Kestro - Earth Station Monitor and Control";
    executableName_ = executableName;
    Maximised = true;
    StretchRow = 1;
    StretchCol = 0;

    // The start box
    KCONTROL(StartBox);
    KCONTROL(LblWelcome);
    KCONTROL(BtnStart);
    KCONTROL(BtnProceedDirect);
    KCONTROL(BtnStopNow);
    KCONTROL(LblUsing);
    KCONTROL(Label26);
    KCONTROL(Label27);
    KCONTROL(LblOpenProblem);
    KCONTROL(BitHelp2);
    KCONTROL(LblFolder);
    // Stays hidden until ShowFolderNote is given a non-empty note.
    LblFolder.Visible = false;
    StartBox.Caption = "Start";
    // "&Quit", "&Help" and Alt+C stand on the frame too: while the box is up, its own act.
    StartBox.MnemonicsFirst = true;
    LblWelcome.Caption = "Open the serial port to start monitoring the station.";
    BtnStart.Caption = "&Choose I/O and Proceed";
    BtnProceedDirect.Caption = "&Proceed";
    BtnStopNow.Caption = "&Quit";
    LblUsing.Caption = "using comms settings:";
    BitHelp2.Caption = "&Help";
    LblOpenProblem.FontColor = Colours::Red;
    LblOpenProblem.WordWrap = true;
    // Shown only by BtnProceedDirectClick, and only after a failed open that left a nonzero error
    // code.
    LblOpenProblem.Visible = false;
    LblOpenProblem.MinWidth = 420;

    // The System Summary
    KCONTROL(SummaryBox);
    KCONTROL(Panel1);
    KCONTROL(Panel2);
    KCONTROL(HeadNo1);
    KCONTROL(HeadLocal1);
    KCONTROL(HeadDistant1);
    KCONTROL(HeadNo2);
    KCONTROL(HeadLocal2);
    KCONTROL(HeadDistant2);
    SummaryBox.Caption = "System Summary";
    SummaryBox.Visible = false;
    Panel1.Caption = "Links 1 - 10";
    Panel2.Caption = "Links 11 - 20";
    for (ui::Label* h : {&HeadNo1, &HeadNo2}) h->Caption = "Link";
    for (ui::Label* h : {&HeadLocal1, &HeadLocal2}) { h->Caption = "LOCAL"; h->Bold = true; }
    for (ui::Label* h : {&HeadDistant1, &HeadDistant2}) { h->Caption = "DISTANT"; h->Bold = true; }
    // Runs for links 1 to LinkCount. Layout puts links 1 to 10 in Panel1 and the rest in Panel2.
    for (int n = 1; n <= LinkCount; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        // The handlers receive the link's local record from LocalRecord(n), not n itself. Each
        // lambda captures it by value, so each row keeps its own record.
        const int local = LocalRecord(n);
        Add(LinkNo[i], Numbered("LinkNo", n).c_str());
        Add(LocLbl[i], Numbered("Loc", n, "Lbl").c_str());
        Add(Local[i], Numbered("Local", n).c_str());
        Add(Distant[i], Numbered("Distant", n).c_str());
        Add(DistLbl[i], Numbered("Dist", n, "Lbl").c_str());
        Add(BtnEditMod[i], Numbered("BtnEditMod", n).c_str());
        LinkNo[i].Caption = std::to_string(n);
        BtnEditMod[i].Caption = "Edit";
        Local[i].Bold = Distant[i].Bold = true;
        Local[i].MinWidth = Distant[i].MinWidth = 100;
        // Room for the poll mark always, so the icons do not move as it goes round.
        LocLbl[i].MinWidth = DistLbl[i].MinWidth = 16;
        LocLbl[i].Bold = DistLbl[i].Bold = true;
        Local[i].MinHeight = Distant[i].MinHeight = 26;
        Local[i].OnDblClick = [this, local] { LocalDblClick(local); };
        // A double click on either end, or on either poll-mark label, goes to the same
        // LocalDblClick with the local record; the distant end has no handler of its own.
        Distant[i].OnDblClick = [this, local] { LocalDblClick(local); };
        LocLbl[i].OnDblClick = [this, local] { LocalDblClick(local); };
        DistLbl[i].OnDblClick = [this, local] { LocalDblClick(local); };
        BtnEditMod[i].OnClick = [this, local] { BtnEditLinkClick(local); };
    }
    KCONTROL(SwitchBox1);
    KCONTROL(Switch1);
    KCONTROL(Switch1Lbl);
    KCONTROL(BtnEditSw1);
    KCONTROL(RedBox1);
    KCONTROL(Modem42);
    KCONTROL(Modem42Lbl);
    KCONTROL(BtnEditRed1);
    KCONTROL(SwitchBox2);
    KCONTROL(Switch2);
    KCONTROL(Switch2Lbl);
    KCONTROL(BtnEditSw2);
    KCONTROL(RedBox2);
    KCONTROL(Modem44);
    KCONTROL(Modem44Lbl);
    KCONTROL(BtnEditRed2);
    KCONTROL(LblHint);
    SwitchBox1.Caption = SwitchBox2.Caption = "1:N Switch";
    RedBox1.Caption = RedBox2.Caption = "Redundant Modem";
    for (ui::Button* b : {&BtnEditSw1, &BtnEditSw2, &BtnEditRed1, &BtnEditRed2}) b->Caption = "Edit";
    for (ui::Label* l : {&Switch1Lbl, &Switch2Lbl, &Modem42Lbl, &Modem44Lbl}) {
        l->MinWidth = 16;
        l->Bold = true;
    }
    for (ui::Panel* p : {&Switch1, &Switch2, &Modem42, &Modem44}) {
        p->Bold = true;
        p->MinWidth = 120;
        p->MinHeight = 32;
    }
    // The chained assignment gives the icon and its label the same handler.
    Switch1.OnDblClick = Switch1Lbl.OnDblClick = [this] { SwitchDblClick(1); };
    Switch2.OnDblClick = Switch2Lbl.OnDblClick = [this] { SwitchDblClick(2); };
    // The redundant modems are numbered 1 and 2 after the switch box that holds them.
    Modem42.OnDblClick = [this] { RedundantDblClick(1); };
    Modem44.OnDblClick = [this] { RedundantDblClick(2); };
    BtnEditSw1.OnClick = [this] { BtnEditSwClick(1); };
    BtnEditSw2.OnClick = [this] { BtnEditSwClick(2); };
    BtnEditRed1.OnClick = [this] { BtnEditRedClick(1); };
    BtnEditRed2.OnClick = [this] { BtnEditRedClick(2); };
    LblHint.Caption = "Double click on an icon to see detailed information, <Edit> to change set-up";
    LblHint.FontColor = Colours::Navy;

    // The One Link view
    KCONTROL(OneLink);
    KCONTROL(LblLocalEnd);
    KCONTROL(LblDistantEnd);
    KCONTROL(LblUnitM1);
    KCONTROL(LblUnitM2);
    KCONTROL(LblUnitT1);
    KCONTROL(LblUnitT2);
    KCONTROL(CaptionM1L);
    KCONTROL(Lblmod1L);
    KCONTROL(LblONLm1L);
    KCONTROL(CaptionM2L);
    KCONTROL(Lblmod2L);
    KCONTROL(LblONLm2L);
    KCONTROL(CaptionT1L);
    KCONTROL(LblTr1L);
    KCONTROL(LblONLt1L);
    KCONTROL(CaptionT2L);
    KCONTROL(LblTr2L);
    KCONTROL(LblONLt2L);
    KCONTROL(CaptionM1);
    KCONTROL(Lblmod1);
    KCONTROL(LblONLm1);
    KCONTROL(CaptionM2);
    KCONTROL(LblMod2);
    KCONTROL(LblONLm2);
    KCONTROL(CaptionT1);
    KCONTROL(LblTr1);
    KCONTROL(LblONLt1);
    KCONTROL(CaptionT2);
    KCONTROL(LblTr2);
    KCONTROL(LblONLt2);
    KCONTROL(LblOnlineKey);
    KCONTROL(LblIDL);
    KCONTROL(LblID);
    KCONTROL(LblLinkInfo);
    KCONTROL(LblLinkLog);
    KCONTROL(BtnEnterLedit);
    KCONTROL(BtnCloseLink);
    KCONTROL(BtnHelp2);
    OneLink.Visible = false;
    LblLocalEnd.Caption = "Local end";
    LblDistantEnd.Caption = "Distant end";
    LblLocalEnd.Bold = LblDistantEnd.Bold = true;
    LblIDL.Bold = LblID.Bold = true;
    LblUnitM1.Caption = "Modem 1";
    LblUnitM2.Caption = "Modem 2";
    LblUnitT1.Caption = "Transceiver 1";
    LblUnitT2.Caption = "Transceiver 2";
    // Gives both ends and every unit the same style. CaptionOf, MarkerOf and UnitLabelOf pick the
    // control for an end and a unit. The double-click lambda captures distant and u by value, so
    // each panel reports its own pair.
    for (bool distant : {false, true})
        for (Unit u : AllUnits) {
            UnitLabelOf(distant, u).Bold = true;
            UnitLabelOf(distant, u).MinWidth = 200;
            UnitLabelOf(distant, u).MinHeight = 52;
            UnitLabelOf(distant, u).OnDblClick = [this, distant, u] { UnitDblClick(distant, u); };
            MarkerOf(distant, u).Caption = "\xBB"; // the "»" of the online marker
            // Markers stay hidden until the poller's UnitOnline turns one on.
            MarkerOf(distant, u).Visible = false;
            MarkerOf(distant, u).Bold = true;
            CaptionOf(distant, u).Bold = true;
            CaptionOf(distant, u).MinWidth = MarkerOf(distant, u).MinWidth = 24;
        }
    // The key starts with the same byte as the markers, so it matches them.
    LblOnlineKey.Caption = "\xBB  indicates the Online unit of a 1:1 pair";
    LblOnlineKey.Visible = false;
    // The link's information runs to 250 characters: it wraps rather than widen the window past the screen.
    LblLinkInfo.WordWrap = true;
    BtnEnterLedit.Caption = "&Enter Edit Mode";
    BtnCloseLink.Caption = "C&lose"; // Alt+C is the frame's Comms
    BtnHelp2.Caption = "Hel&p"; // Alt+H is the frame's Help
    BtnEnterLedit.OnClick = [this] { BtnEnterLeditClick(); };
    BtnCloseLink.OnClick = [this] { BtnCloseLinkClick(); };
    BtnCloseLink.Cancel = true; // Escape leaves the One Link view
    BtnHelp2.OnClick = [this] { BtnHelpClick(); };

    // Boxes
    KCONTROL(KeyPressedBox);
    KCONTROL(Label69);
    KCONTROL(CommBox);
    KCONTROL(LblCommunicating);
    KCONTROL(ALtimes);
    KCONTROL(Label107);
    // Shown by the poller's ShowWaiting, and by SwitchDblClick while the line is busy; Label69
    // receives the countdown through ShowCountdown.
    KeyPressedBox.Caption = "Waiting for response, please wait...";
    KeyPressedBox.Visible = false;
    Label69.FontColor = Colours::Blue;
    CommBox.Caption = "Communicating with the device...";
    CommBox.Visible = false;
    LblCommunicating.FontColor = Colours::Blue;
    ALtimes.Caption = "Auto Log";
    ALtimes.Visible = false;
    Label107.WordWrap = true;

    // The frame and the status line
    KCONTROL(FrameBox);
    KCONTROL(BtnIOparam);
    KCONTROL(BtnCaptureFile);
    KCONTROL(BtnTogPrint);
    KCONTROL(BtnSaveSystemSetup);
    KCONTROL(BtnAlarms);
    KCONTROL(LblAlarms);
    KCONTROL(BtnOptions);
    KCONTROL(BtnTrends);
    KCONTROL(BtnHelp);
    KCONTROL(BtnQuit);
    KCONTROL(StatusBox);
    KCONTROL(Label106);
    KCONTROL(LblComms);
    KCONTROL(Label18);
    KCONTROL(Label17);
    KCONTROL(LblPortState);
    KCONTROL(LblWatched);
    FrameBox.Caption = "Station";
    BtnIOparam.Caption = "&Comms";
    // Both the button and the status label take their text from helpers of the capture state.
    // RefreshCaptureCaption uses the same helpers, so start-up and later refreshes agree.
    BtnCaptureFile.Caption = CaptureButtonCaption(false);
    Label18.Caption = CaptureLabelCaption(false);
    BtnTogPrint.Caption = "Enable P&rint";
    Label17.Caption = "Print Disabled";
    BtnSaveSystemSetup.Caption = "AutoLog + &Save";
    BtnAlarms.Caption = "&Alarms";
    // Both stay hidden until RefreshAlarmCounts finds a journal.
    BtnAlarms.Visible = LblAlarms.Visible = false;
    LblAlarms.Bold = true;
    LblAlarms.WordWrap = true;
    BtnHelp.Caption = "&Help";
    BtnQuit.Caption = "&Quit";
    BtnOptions.Caption = "&Options";
    BtnTrends.Caption = "&Trends";
    BtnTrends.Hint = "The link quality over time: Eb/No, BER and the other readings sampled from the modems";
    LblWatched.Message = true;
    LblWatched.Bold = true;
    LblPortState.FontColor = Colours::Red;
    LblPortState.Bold = true;

    KTIMER(Timer1);

    // The editing screens are drawn inside this window.
    for (ui::Screen* s : {static_cast<ui::Screen*>(&LinkEdit), static_cast<ui::Screen*>(&SwitchConfig)})
        for (ui::Control* c : s->Controls()) {
            const std::string name = c->Name;
            Add(*c, name.c_str());
        }
    // Both editors start hidden, so only the summary fills the middle cell at first.
    LinkEdit.GroupLinkEdit.Visible = false;
    SwitchConfig.ConfigureSwitch.Visible = false;
    // The editors reach the window only through these hooks. Stopping or starting polling switches
    // Timer1. GoToState asks the poller for a state on its current link record. ShowSummary
    // toggles the summary box.
    for (EditHooks* h : {&LinkEdit.Hooks, &SwitchConfig.Hooks}) {
        h->StopPolling = [this] { Timer1.Enabled = false; };
        h->StartPolling = [this] { Timer1.Enabled = true; };
        h->GoToState = [this](PollState s) { Poll.Request(s, Poll.LinkRecord); };
        h->RedrawSummary = [this] { RedrawSummary(); };
        h->RecomputeSystemActive = [this] { RecomputeSystemActive(); };
        h->ResetCounters = [this] { Poll.ResetCounters(); };
        h->ShowSummary = [this](bool show) { SummaryBox.Visible = show; };
    }

    OnShow = [this] { FormActivate(); };
    BtnStart.OnClick = [this] { BtnStartClick(); };
    // The frame's Comms button opens the same comms dialog as the start box.
    BtnIOparam.OnClick = [this] { BtnStartClick(); };
    BtnProceedDirect.OnClick = [this] { BtnProceedDirectClick(); };
    BtnStopNow.OnClick = [this] { BtnStopNowClick(); };
    BtnQuit.OnClick = [this] { BtnQuitClick(); };
    BtnCaptureFile.OnClick = [this] { BtnCaptureFileClick(); };
    BtnTogPrint.OnClick = [this] { BtnTogPrintClick(); };
    BtnHelp.OnClick = [this] { BtnHelpClick(); };
    BitHelp2.OnClick = [this] { BtnHelpClick(); };
    BtnSaveSystemSetup.OnClick = [this] { BtnSaveSystemSetupClick(); };
    BtnAlarms.OnClick = [this] { BtnAlarmsClick(); };
    BtnOptions.OnClick = [this] { BtnOptionsClick(); };
    BtnTrends.OnClick = [this] { BtnTrendsClick(); };
    // Saved options are applied with an empty problem, so ApplyOptions shows no warning for them.
    OptionsDialog.OnSaved = [this](const Options& o) { ApplyOptions({o, {}}); };
    Timer1.OnTimer = [this] { Timer1Timer(); };
    comms_.OnCaptureStopped = [this] { RefreshCaptureCaption(); };
    // When the port is lost, the status line tells the operator how to reopen it, and the poller
    // is told.
    comms_.OnPortLost = [this] {
        LblPortState.Caption = "Port lost: choose <Comms> to open it again";
        Poll.PortLost();
    };
}

TTopModule::~TTopModule() = default;

std::vector<ui::Place> TTopModule::Layout() const
{
    // Each place names a control, its parent ("" for the window itself) and its row and column in
    // that parent. Label26 and Label27 share one cell, and LblOpenProblem and LblFolder share
    // another; the handlers keep only one of each pair visible. SummaryBox, OneLink and the editor
    // screens all take row 1, column 0, so visibility decides which one is seen.
    std::vector<ui::Place> p = {
        {"StartBox", "", 0, 0, 1, 1, ui::Place::Centre},
        {"LblWelcome", "StartBox", 0, 0, 1, 4},
        {"BtnStart", "StartBox", 1, 0},
        {"BtnProceedDirect", "StartBox", 1, 1},
        {"BtnStopNow", "StartBox", 1, 2},
        {"LblUsing", "StartBox", 2, 0},
        {"Label26", "StartBox", 2, 1, 1, 3},
        {"BitHelp2", "StartBox", 1, 3},
        // "Port did not open." takes the place of the settings line, which it hides.
        {"Label27", "StartBox", 2, 1, 1, 3},
        // Beside the box's lines, not below them: the box must not push the summary off the screen.
        {"LblOpenProblem", "StartBox", 0, 4, 4, 1},
        // Where an installed program keeps its files: beside the box's lines too, in the
        // place of the open problem, which hides it.
        {"LblFolder", "StartBox", 0, 4, 4, 1},

        {"SummaryBox", "", 1, 0},
        {"Panel1", "SummaryBox", 0, 0},
        {"Panel2", "SummaryBox", 0, 1},
        {"SwitchBox1", "SummaryBox", 1, 0},
        {"SwitchBox2", "SummaryBox", 1, 1},
        {"LblHint", "SummaryBox", 2, 0, 1, 2, ui::Place::Top, 1},
        {"HeadNo1", "Panel1", 0, 0}, {"HeadLocal1", "Panel1", 0, 2, 1, 1, ui::Place::Fill, 0, 1},
        {"HeadDistant1", "Panel1", 0, 3, 1, 1, ui::Place::Fill, 0, 1},
        {"HeadNo2", "Panel2", 0, 0}, {"HeadLocal2", "Panel2", 0, 2, 1, 1, ui::Place::Fill, 0, 1},
        {"HeadDistant2", "Panel2", 0, 3, 1, 1, ui::Place::Fill, 0, 1},
        {"Switch1Lbl", "SwitchBox1", 0, 0}, {"Switch1", "SwitchBox1", 0, 1}, {"BtnEditSw1", "SwitchBox1", 0, 2},
        {"RedBox1", "SwitchBox1", 0, 3},
        {"Modem42Lbl", "RedBox1", 0, 0}, {"Modem42", "RedBox1", 0, 1}, {"BtnEditRed1", "RedBox1", 0, 2},
        {"Switch2Lbl", "SwitchBox2", 0, 0}, {"Switch2", "SwitchBox2", 0, 1}, {"BtnEditSw2", "SwitchBox2", 0, 2},
        {"RedBox2", "SwitchBox2", 0, 3},
        {"Modem44Lbl", "RedBox2", 0, 0}, {"Modem44", "RedBox2", 0, 1}, {"BtnEditRed2", "RedBox2", 0, 2},

        {"OneLink", "", 1, 0},
        {"LblLocalEnd", "OneLink", 0, 1, 1, 2}, {"LblDistantEnd", "OneLink", 0, 4, 1, 2},
        {"LblUnitM1", "OneLink", 1, 0}, {"LblUnitM2", "OneLink", 2, 0},
        {"LblUnitT1", "OneLink", 3, 0}, {"LblUnitT2", "OneLink", 4, 0},
        {"CaptionM1L", "OneLink", 1, 1}, {"Lblmod1L", "OneLink", 1, 2}, {"LblONLm1L", "OneLink", 1, 3},
        {"CaptionM2L", "OneLink", 2, 1}, {"Lblmod2L", "OneLink", 2, 2}, {"LblONLm2L", "OneLink", 2, 3},
        {"CaptionT1L", "OneLink", 3, 1}, {"LblTr1L", "OneLink", 3, 2}, {"LblONLt1L", "OneLink", 3, 3},
        {"CaptionT2L", "OneLink", 4, 1}, {"LblTr2L", "OneLink", 4, 2}, {"LblONLt2L", "OneLink", 4, 3},
        {"CaptionM1", "OneLink", 1, 4}, {"Lblmod1", "OneLink", 1, 5}, {"LblONLm1", "OneLink", 1, 6},
        {"CaptionM2", "OneLink", 2, 4}, {"LblMod2", "OneLink", 2, 5}, {"LblONLm2", "OneLink", 2, 6},
        {"CaptionT1", "OneLink", 3, 4}, {"LblTr1", "OneLink", 3, 5}, {"LblONLt1", "OneLink", 3, 6},
        {"CaptionT2", "OneLink", 4, 4}, {"LblTr2", "OneLink", 4, 5}, {"LblONLt2", "OneLink", 4, 6},
        {"LblIDL", "OneLink", 5, 2}, {"LblID", "OneLink", 5, 5},
        {"LblOnlineKey", "OneLink", 6, 0, 1, 7},
        {"LblLinkInfo", "OneLink", 7, 0, 1, 7},
        {"LblLinkLog", "OneLink", 8, 0, 1, 7},
        // Where the operator is looking and how fresh the rest of the station is.
        {"LblWatched", "OneLink", 11, 0, 1, 7},
        {"BtnEnterLedit", "OneLink", 9, 2}, {"BtnCloseLink", "OneLink", 9, 5}, {"BtnHelp2", "OneLink", 9, 6},
        {"", "OneLink", 10, 7, 1, 1, ui::Place::Fill, 1, 1},

        {"FrameBox", "", 0, 1, 2, 1, ui::Place::Top},
        {"BtnIOparam", "FrameBox", 0, 0},
        {"BtnCaptureFile", "FrameBox", 1, 0},
        {"BtnTogPrint", "FrameBox", 2, 0},
        {"BtnSaveSystemSetup", "FrameBox", 3, 0},
        {"BtnAlarms", "FrameBox", 4, 0},
        {"LblAlarms", "FrameBox", 5, 0},
        {"BtnHelp", "FrameBox", 6, 0},
        {"BtnQuit", "FrameBox", 7, 0},
        {"ALtimes", "FrameBox", 8, 0}, {"Label107", "ALtimes", 0, 0},
        {"BtnOptions", "FrameBox", 9, 0},
        {"BtnTrends", "FrameBox", 10, 0},

        {"StatusBox", "", 2, 0, 1, 2},
        {"Label106", "StatusBox", 0, 0}, {"LblComms", "StatusBox", 0, 1}, {"Label18", "StatusBox", 0, 2},
        {"Label17", "StatusBox", 0, 3}, {"LblPortState", "StatusBox", 0, 4},
        // The notices stand in the status line: in the frame their titles would widen the window past the screen.
        {"KeyPressedBox", "StatusBox", 0, 5}, {"Label69", "KeyPressedBox", 0, 0},
        {"CommBox", "StatusBox", 0, 6}, {"LblCommunicating", "CommBox", 0, 0},
    };
    // Row 0 of each panel holds the headings, so link n goes to row (n - 1) % 10 + 1. For example,
    // link 13 lands in Panel2, row 3, and link 10 in Panel1, row 10.
    for (int n = 1; n <= LinkCount; ++n) {
        const std::string panel = n <= 10 ? "Panel1" : "Panel2";
        const int row = (n - 1) % 10 + 1;
        p.push_back({Numbered("LinkNo", n), panel, row, 0});
        p.push_back({Numbered("Loc", n, "Lbl"), panel, row, 1});
        p.push_back({Numbered("Local", n), panel, row, 2});
        p.push_back({Numbered("Distant", n), panel, row, 3});
        p.push_back({Numbered("Dist", n, "Lbl"), panel, row, 4});
        p.push_back({Numbered("BtnEditMod", n), panel, row, 5});
    }
    // The editing screens stand where the summary does.
    for (const ui::Screen* s : {static_cast<const ui::Screen*>(&LinkEdit), static_cast<const ui::Screen*>(&SwitchConfig)})
        for (ui::Place place : s->Layout()) {
            // An editor screen's top-level places move to the summary's cell, row 1, column 0,
            // with a span of one. Places inside the screen's own boxes keep their positions
            // relative to those boxes.
            if (place.parent.empty()) { place.row = 1; place.col = 0; place.rowSpan = 1; place.colSpan = 1; }
            p.push_back(place);
        }
    return p;
}

// ---- Start-up -----------------------------------------------------------------------------

void TTopModule::FormActivate()
{
    // Runs on every show. It enables every edit button, leaves the poller idle with nothing
    // pending, and starts with printing off and its button enabled.
    for (auto& b : BtnEditMod) b.Enabled = true;
    for (ui::Button* b : {&BtnEditSw1, &BtnEditSw2, &BtnEditRed1, &BtnEditRed2}) b->Enabled = true;
    Poll.State = PollState::None;
    Poll.Pending = PollState::None;
    Printing().active = false;
    SummaryBox.Visible = true;
    BtnTogPrint.Enabled = true;

    // The station is loaded before the redraw, so the summary draws the loaded table.
    Poll.LoadStation();
    RedrawSummary();

    Caption += "   (" + executableName_ + ")";
    // The comms file must be loaded before the two port captions are built from it. The start
    // box's Label26 spells out "baud"; the status line uses the shorter "bd".
    comms_.LoadCommsFile();
    Label26.Caption = "Com" + comms_.PortText() + ", " + comms_.BaudText() + " baud";
    LblComms.Caption = "Com" + comms_.PortText() + ", " + comms_.BaudText() + "bd";
    HelpTopic = 1;
    // Also shows or hides the alarm button, depending on whether a journal is attached.
    RefreshAlarmCounts();
}

void TTopModule::BtnAlarmsClick()
{
    // The program may install no handler; the click then does nothing.
    if (ShowAlarms) ShowAlarms();
}

// The dialog is modal; on OK it calls OnSaved, which the constructor routes to ApplyOptions.
void TTopModule::BtnOptionsClick() { dialogs_.ShowModal(OptionsDialog); }

void TTopModule::BtnTrendsClick()
{
    if (ShowTrends) ShowTrends();
}

// Copies the three poller switches and the trend settings from read. A non-empty problem is shown
// once as a warning, and the options are still applied.
void TTopModule::ApplyOptions(const OptionsRead& read)
{
    Poll.LineSpeed = read.options.Polling.LineSpeed;
    Poll.ConfirmEveryChange = read.options.Editing.ConfirmEveryChange;
    Poll.KeepWatching = read.options.Polling.KeepWatching;
    recording_.Apply(read.options.Trends);
    if (!read.problem.empty()) dialogs_.Message({"Options", read.problem, ui::Buttons::OK, ui::Icon::Warning});
}

FilesInUse TTopModule::ProgramFilesInUse() const
{
    // A snapshot taken at the moment of the call: the folder, the modem addresses that have link
    // logs, and whether capture and printing are on.
    FilesInUse now;
    now.folder = ProgramFolder();
    now.linkLogs = Table.LoggedModemAddresses();
    now.captureOn = link_.CaptureOn();
    now.printingOn = Printing().active;
    return now;
}

void TTopModule::RefreshAlarmCounts()
{
    // With no journal, both controls are hidden and nothing else changes.
    BtnAlarms.Visible = LblAlarms.Visible = Journal != nullptr;
    if (!Journal) return;
    const int active = Journal->ActiveCount();
    const int open = Journal->UnacknowledgedCount();
    // The counts start at -1, which differs from any count of zero or more, so the first call with
    // a journal always writes the caption.
    if (active == shownActive_ && open == shownUnacknowledged_) return; // the usual tick
    shownActive_ = active;
    shownUnacknowledged_ = open;
    LblAlarms.Caption = "Active alarms: " + std::to_string(active) + "\nUnacknowledged: " + std::to_string(open);
    // The label is red while any alarm is unacknowledged, for example 3 active and 1
    // unacknowledged.
    LblAlarms.FontColor = open > 0 ? Colours::Red : Colours::Default;
}

void TTopModule::RefreshWatched()
{
    // Cleared unless the poller is in the One Link state and the view is actually shown.
    if (Poll.State != PollState::OneLink || !OneLink.Visible) {
        LblWatched.Caption.clear();
        return;
    }
    // The seconds since the rest of the station was last covered. Beyond 60 the label turns red,
    // so 61 is red and 60 is not.
    const long long age = Poll.NarrowedSeconds();
    const std::string shown = "Link " + std::to_string(LinkOfRecord(Poll.LinkRecord)) + " shown \u2014 the rest of the station ";
    // With KeepWatching each round of the rest in the background counts as covering it again.
    LblWatched.Caption = shown + (Poll.WatchingInBackground() ? "is polled in the background"
                                                              : "last polled " + AgeText(age) + " ago");
    // Beyond a minute the rest of the station is no longer what the summary would show.
    LblWatched.FontColor = age > 60 ? Colours::Red : Colours::Default;
}

void TTopModule::ShowFolderNote(const std::string& note, bool problem)
{
    // An empty note hides the label. A problem is shown in red, anything else in black.
    LblFolder.Caption = note;
    LblFolder.Visible = !note.empty();
    LblFolder.FontColor = problem ? Colours::Red : Colours::Black;
}

void TTopModule::PortOpened()
{
    // Also clears any "Port lost" message from the status line before polling resumes.
    StartBox.Visible = false;
    LblPortState.Caption.clear();
    Poll.PortOpened();
}

void TTopModule::BtnStartClick()
{
    // The capture caption is refreshed on every result, Cancel included. Only OK rewrites the port
    // caption and starts polling.
    dialogs_.ShowModal(comms_, [this](ui::ModalResult r) {
        RefreshCaptureCaption();
        if (r != ui::ModalResult::OK) return;
        LblComms.Caption = "Com" + comms_.PortText() + ", " + comms_.BaudText() + "bd";
        PortOpened();
    });
}

void TTopModule::BtnProceedDirectClick()
{
    // Opens the port with the saved settings, without the dialog; the texts are turned into
    // integers first.
    comms_.Serial1.SetBaudrate(TextToInteger(comms_.BaudText()));
    comms_.Serial1.SetPort(TextToInteger(comms_.PortText()));
    comms_.Serial1.SetActive(true);
    if (comms_.Serial1.Active()) {
        PortOpened();
    } else {
        // After a failure only the comms dialog remains to open the port from the box. Label27
        // takes Label26's shared cell to say so.
        BtnProceedDirect.Enabled = false;
        Label26.Visible = false;
        Label27.FontColor = Colours::Red;
        Label27.Caption = "Port did not open.";
        // The explanation appears only when the port reported a nonzero error code; otherwise just
        // the short line shows.
        if (comms_.Serial1.ErrorCode() != 0) {
            LblOpenProblem.Caption = serial::PortOpenProblem(comms_.Serial1.DevicePath(), comms_.Serial1.ErrorCode());
            LblOpenProblem.Visible = true;
            LblFolder.Visible = false; // they share the place beside the box's lines
        }
    }
}

// Closes with Cancel and asks nothing, unlike the frame's Quit.
void TTopModule::BtnStopNowClick() { Close(ui::ModalResult::Cancel); }

void TTopModule::BtnQuitClick()
{
    // Only Yes acts. It turns capture off with the same toggle and file name the capture button
    // uses, stops the timer, and then closes with OK.
    dialogs_.Message({"Quit Program", "You really want to quit the program? Is everything stored?",
                      ui::Buttons::YesNo, ui::Icon::Warning},
                     [this](ui::Answer a) {
                         if (a != ui::Answer::Yes) return;
                         if (link_.CaptureOn()) link_.ToggleCaptureFile("CaptureM.txt");
                         Timer1.Enabled = false;
                         Close(ui::ModalResult::OK);
                     });
}

void TTopModule::RefreshCaptureCaption()
{
    // Both captions follow the link's actual capture state, not the button's previous text.
    BtnCaptureFile.Caption = CaptureButtonCaption(link_.CaptureOn());
    Label18.Caption = CaptureLabelCaption(link_.CaptureOn());
}

void TTopModule::BtnCaptureFileClick()
{
    // The state is read back after the toggle, so the captions show what the link did.
    link_.ToggleCaptureFile("CaptureM.txt");
    RefreshCaptureCaption();
}

void TTopModule::BtnTogPrintClick()
{
    // The state is read back after the toggle. Only turning printing on sets the poller's
    // RestartRequest; turning it off does not.
    TogglePrinting();
    const bool on = Printing().active;
    if (on) Poll.RestartRequest = true;
    BtnTogPrint.Caption = on ? "Disable &Print" : "Enable &Print";
    Label17.Caption = on ? "Print Enabled" : "Print Disabled";
}

void TTopModule::BtnHelpClick() { dialogs_.ShowHelp(HelpTopic); }

void TTopModule::BtnSaveSystemSetupClick()
{
    // Without a set-up dialog the click does nothing.
    if (!SaveDialog) return;
    // Help points to topic 2 while the set-up dialog is open. The saved topic is restored when it
    // closes, whatever the result. The system state is then recomputed and the summary redrawn
    // from whatever the dialog left.
    const int topic = HelpTopic;
    HelpTopic = 2;
    SaveDialog->SelectCurrentFile();
    dialogs_.ShowModal(*SaveDialog, [this, topic](ui::ModalResult) {
        HelpTopic = topic;
        RecomputeSystemActive();
        RedrawSummary();
    });
}

void TTopModule::SwitchDblClick(int sw)
{
    // A switch whose first modem address is empty is not configured, so the double click does
    // nothing.
    if (Table[SwitchRecord(sw)].Modem1Addr.empty()) return;
    // The switch screen takes the line over: it opens only once the command in
    // flight has had its answer, so the polled unit's reply is never lost.
    if (Poll.LineBusy()) {
        // The poller sees the request through WantsLine, which is true while PendingSwitch is
        // non-zero, and the waiting box shows meanwhile.
        PendingSwitch = sw;
        KeyPressedBox.Visible = true;
        return;
    }
    OpenSwitch(sw);
}

void TTopModule::OpenSwitch(int sw)
{
    // The address is checked again because the pending path can open the switch a few ticks after
    // the double click.
    const DeviceRecord& rec = Table[SwitchRecord(sw)];
    const std::string address = rec.Modem1Addr;
    if (address.empty()) return;
    DetailRequest req;
    req.kind = DetailKind::Switch;
    req.unitName = "switch " + std::to_string(sw);
    req.address = address;
    req.linkId = rec.EndId;
    req.delayMs = rec.DelayMs;
    req.timeoutSec = rec.TimeoutSec;
    req.lineGap = Poll.LineGap(address);
    // NewsFor gives a function rather than a value, so the open screen asks for the station's news
    // each time it needs it.
    req.stationNews = NewsFor("Switch " + std::to_string(sw));
    // If there is no factory, or the factory returns nullptr, only the message appears; the timer
    // and the window are left as they were.
    std::unique_ptr<ui::Screen> screen = MakeDetailScreen ? MakeDetailScreen(req) : nullptr;
    if (!screen) {
        dialogs_.Message({"Switch " + std::to_string(sw),
                          "This version of Kestro has no detail screen for the 1:N switch.", ui::Buttons::OK,
                          ui::Icon::Information});
        return;
    }
    // While the screen is open, polling stops, the window hides and the poller is told that a unit
    // screen is up. The closing callback undoes these steps, asks for the summary next, and
    // restarts the timer last.
    Timer1.Enabled = false;
    FormVisible = false;
    // detail_ owns the screen while the modal dialog shows it; the callback releases it before
    // polling resumes.
    detail_ = std::move(screen);
    Poll.UnitScreen(true);
    dialogs_.ShowModal(*detail_, [this](ui::ModalResult) {
        detail_.reset();
        Poll.UnitScreen(false);
        FormVisible = true;
        Poll.Pending = PollState::Summary;
        RefreshCaptureCaption();
        Timer1.Enabled = true;
    });
}

} // namespace kestro
