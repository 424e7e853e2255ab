#pragma once
// The main window: the System Summary of the whole station and the One Link
// view, both refreshed by one polling state machine on Timer1 (50 ms); the
// editing screens, device identification and the automatic log run as further
// states and steps of the same machine. Beside the summary stand the start box
// and the buttons for comms, capture, print, help, set-up and quit.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/alogging.h"
#include "app/poll_watch.h"
#include "protocol/identification.h"
#include "protocol/transaction.h"
#include "serial/comms.h"
#include "support/program_files.h"
#include "system/device_table.h"
#include "system/link_edit.h"
#include "system/scr_save_sys.h"
#include "system/setup_files.h"
#include "system/switch_config.h"
#include "ui/screen.h"
#include "ui/services.h"

namespace kestro {

class AlarmJournal;

// Reads a fault word; the configuration-change mark is set for a modem that reports one.
int ModemFaultResult(const std::string& reply, bool& configChanged);
int TransceiverStatusResult(const std::string& reply);
int SwitchFaultResult(const std::string& reply);

// What a detail screen needs to open, and what opens it. The program installs a
// factory that knows the screens it has; a model without a screen gets nullptr.
struct DetailRequest {
    DetailKind kind = DetailKind::None;
    std::string unitName;
    std::string address;
    std::string identity;
    bool pair = false;
    // Where the unit stands: its end's ID, timing and position.
    std::string linkId;
    std::string delayMs = "50";
    std::string timeoutSec = "2";
    bool distantEnd = false;
    int deviceNumber = 0; // the unit's device record
    // A screen that changed the unit's configuration says so here.
    std::function<void()> configChanged;
};
using DetailFactory = std::function<std::unique_ptr<ui::Screen>(const DetailRequest&)>;

class TTopModule : public ui::Screen {
public:
    // The comms dialog owns the port; the link carries the traffic (the comms dialog
    // itself in the program).
    TTopModule(TSerialComms& comms, ILink& link, ui::IDialogs& dialogs, const std::string& executableName);
    ~TTopModule() override;

    // The station as the operator describes it, and the automatic-log settings.
    DeviceTable Table;
    SystemSetup Setup;

    // ---- Controls -------------------------------------------------------------------
    // The start box
    ui::GroupBox StartBox;
    ui::Label LblWelcome, LblUsing, Label26, Label27;
    // Where an installed program keeps its files (empty when run from its own folder).
    ui::Label LblFolder;
    // Why the port did not open, and what the operator can do about it.
    ui::Label LblOpenProblem;
    ui::Button BtnStart, BtnProceedDirect, BtnStopNow, BitHelp2;

    // The System Summary
    ui::GroupBox SummaryBox, Panel1, Panel2;
    ui::Label HeadNo1, HeadLocal1, HeadDistant1, HeadNo2, HeadLocal2, HeadDistant2;
    std::array<ui::Panel, LinkCount> Local, Distant;     // Local1.., Distant1..
    std::array<ui::Label, LinkCount> LocLbl, DistLbl;    // Loc1Lbl.., Dist1Lbl..
    std::array<ui::Label, LinkCount> LinkNo;             // LinkNo1..
    std::array<ui::Button, LinkCount> BtnEditMod;        // BtnEditMod1..
    ui::GroupBox SwitchBox1, SwitchBox2, RedBox1, RedBox2;
    ui::Panel Switch1, Switch2, Modem42, Modem44;
    ui::Label Switch1Lbl, Switch2Lbl, Modem42Lbl, Modem44Lbl;
    ui::Button BtnEditSw1, BtnEditSw2, BtnEditRed1, BtnEditRed2;
    ui::Label LblHint;

    // The One Link view
    ui::GroupBox OneLink;
    ui::Label LblLocalEnd, LblDistantEnd, LblUnitM1, LblUnitM2, LblUnitT1, LblUnitT2;
    ui::Panel Lblmod1L, Lblmod2L, LblTr1L, LblTr2L, Lblmod1, LblMod2, LblTr1, LblTr2;
    ui::Label CaptionM1L, CaptionM2L, CaptionT1L, CaptionT2L, CaptionM1, CaptionM2, CaptionT1, CaptionT2;
    ui::Label LblONLm1L, LblONLm2L, LblONLt1L, LblONLt2L, LblONLm1, LblONLm2, LblONLt1, LblONLt2;
    ui::Label LblOnlineKey, LblIDL, LblID, LblLinkInfo, LblLinkLog;
    ui::Button BtnEnterLedit, BtnCloseLink, BtnHelp2;

    // Boxes shown while something is awaited
    ui::GroupBox KeyPressedBox, CommBox, ALtimes;
    ui::Label Label69, LblCommunicating, Label107;

    // The frame and the status line
    ui::GroupBox FrameBox, StatusBox;
    ui::Label Label106, LblComms, Label17, Label18, LblPortState;
    ui::Button BtnIOparam, BtnCaptureFile, BtnTogPrint, BtnHelp, BtnSaveSystemSetup, BtnQuit;
    // The alarm journal's button and its counts (shown once a journal is attached).
    ui::Button BtnAlarms;
    ui::Label LblAlarms;

    ui::Timer Timer1;

    // The editing screens, shown inside this window.
    TLinkEdit LinkEdit;
    TSwitchConfig SwitchConfig;

    // ---- Handlers ----------------------------------------------------------------------
    void FormActivate();
    // Start-up says where the files are kept, or why they cannot be.
    void ShowFolderNote(const std::string& note, bool problem);
    void BtnStartClick();
    void BtnProceedDirectClick();
    void BtnStopNowClick();
    void BtnQuitClick();
    void BtnCaptureFileClick();
    void BtnTogPrintClick();
    void BtnHelpClick();
    void BtnSaveSystemSetupClick();
    void BtnAlarmsClick();
    void LocalDblClick(int localRecord);
    void BtnEditLinkClick(int localRecord);
    void BtnEnterLeditClick();
    void BtnCloseLinkClick();
    void BtnEditSwClick(int sw);
    void BtnEditRedClick(int sw);
    void UnitDblClick(bool distant, Unit unit);
    void RedundantDblClick(int sw);
    void SwitchDblClick(int sw);
    // A switch screen asked for while the line was busy (0: none); opened by the
    // first tick that finds the line free.
    int PendingSwitch = 0;
    void Timer1Timer();

    // ---- State ---------------------------------------------------------------------------
    TransactionEngine Engine;
    PollIterator Iter;
    std::string StateName, PendingState;
    int Step = 0;
    int RequestedDevice = 0;
    int LinkRecord = 1;
    std::array<int, 4> UnitResults{-1, -1, -1, -1};
    bool RestartRequest = false;
    int HelpTopic = 1;
    int SwitchNumber = 1;
    std::string UnitName;      // chosen by the last double click on a unit
    bool DistantUnit = false;
    bool PairFlag = false;
    int TxoAttempts = 0;
    // Set by a modem screen that changed the unit's configuration.
    bool DetailConfigChanged = false;
    bool LoggingInProgress = false;
    long long LastAutoLog = -1; // seconds since an epoch; -1 = never

    // Told of every poll, round and port change; not owned.
    std::vector<IPollWatcher*> Watchers;
    // The alarm journal whose counts the frame shows (also one of the watchers); not owned.
    const AlarmJournal* Journal = nullptr;
    // Opens the Alarm Journal window (the program installs it).
    std::function<void()> ShowAlarms;
    // Shows the journal's active and unacknowledged alarms in LblAlarms.
    void RefreshAlarmCounts();

    // Detail screens are made here; without a factory no screen opens.
    DetailFactory MakeDetailScreen;
    // The set-up dialog and the logging notice live for the whole run (made at start-up).
    TScrSaveSys* SaveDialog = nullptr;
    TALogging* LoggingNotice = nullptr;

    // Helpers used by the views and tests
    void RefreshCaptureCaption();
    void RedrawSummary();
    void RecomputeSystemActive() { systemActive_ = Table.SystemActive(); }
    bool SystemActive() const { return systemActive_; }
    // The files the program is writing now besides its fixed ones, for the file boxes to refuse.
    FilesInUse ProgramFilesInUse() const;
    const std::unique_ptr<ui::Screen>& DetailScreen() const { return detail_; }

    std::vector<ui::Place> Layout() const override;

private:
    // Polling cycle (topmodule_poll.cpp)
    void ApplyPending();
    bool LineBusy() const;
    void OpenSwitch(int sw);
    void EnableFrameForEditing(bool enable);
    void EnterState();
    void EnterSummary();
    void EnterOneLink();
    void PollStep();
    void AfterStep();
    void AdvanceDevice();
    void SetCaption(Unit u, const std::string& text);
    void ClearCaptions();
    void SetOnline(Unit u, bool on);
    bool AnyOnline() const;
    void UnitResult(Unit u, int result, const std::string& reply);
    int NextAfterModem1() const;
    int NextAfterModem2() const;
    int NextAfterTrans1() const;
    int NextAfterTrans2() const;
    int NextWhenNoModem2() const;
    void RecolourOneLink();
    void ShowOneLinkTexts();
    void HideMarkers();
    void PortOpened();
    void ConfigChangeFound(int returnStep, int logUnit);
    ui::Label& CaptionOf(bool distant, Unit u);
    ui::Label& MarkerOf(bool distant, Unit u);
    ui::Panel& UnitLabelOf(bool distant, Unit u);
    bool CurrentIsDistant() const { return Engine.CurrentDevice % 2 == 0 && Engine.CurrentDevice <= 40; }
    void Send(const std::string& command) { Engine.SendCommand(command, Step); }

    // Identification (topmodule_ident.cpp)
    void StartIdentification();
    void IdentStep();
    void OpenDetail(const DetailRequest& req, bool modem);
    void DetailClosed(bool modem);
    void ReturnToOneLink();
    void AskTurnOnRf();

    // Automatic and link logging (topmodule_autolog.cpp)
    void TestAutoLogTrigger();
    void AutoLogStep();
    void NextLogUnit();
    bool OpenLinkLog(const std::string& address, int logUnit, bool& created);
    void AppendLog(const std::string& text);
    std::string LogPath() const;
    std::string Stamp() const;

    TSerialComms& comms_;
    ILink& link_;
    ui::IDialogs& dialogs_;
    bool systemActive_ = false;
    std::unique_ptr<ui::Screen> detail_;

    // automatic log run state
    int logLink_ = -1;   // local record 1, 3, ..., 39
    int logUnit_ = 1;    // 1 local Modem 1, 2 local Modem 2, 3 distant Modem 1, 4 distant Modem 2
    std::string logAddress_;
    int returnStep_ = 1; // where the configuration-change entry goes back to
    int resumeDevice_ = 0;       // the end being polled when the log began
    bool repollResumed_ = false; // that end was left half polled: poll it afresh
    bool logWriteReported_ = false; // one message per log run or change entry that cannot be written
    bool changeAfterDetail_ = false;
    DetailKind detailKind_ = DetailKind::None; // the model of the detail screen last opened
    std::string executableName_;
    std::string pendingLog_;
    int shownActive_ = -1, shownUnacknowledged_ = -1; // the counts LblAlarms shows
};

} // namespace kestro
