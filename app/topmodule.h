#pragma once
// The main window: the System Summary of the whole station and the One Link
// view, both showing what the poller (polling/poller.h) reports on its Timer1
// (50 ms); the editing screens stand inside the window as further states of the
// poller. Beside the summary stand the start box and the buttons for comms,
// capture, print, help, set-up and quit.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/alogging.h"
#include "app/options_dialog.h"
#include "app/trend_recording.h"
#include "polling/poller.h"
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

// What opens a detail screen. The program installs a factory that knows the
// screens it has; a model without a screen gets nullptr.
using DetailFactory = std::function<std::unique_ptr<ui::Screen>(const DetailRequest&)>;

class TTopModule : public ui::Screen, private PollView {
public:
    // The comms dialog owns the port; the link carries the traffic (the comms dialog
    // itself in the program).
    TTopModule(TSerialComms& comms, ILink& link, ui::IDialogs& dialogs, const std::string& executableName);
    ~TTopModule() override;

    // The summary cycle, identification and the link logs; the window shows what it reports.
    Poller Poll;
    // The poller's station table, automatic-log settings, engine, timer and watchers.
    DeviceTable& Table;
    SystemSetup& Setup;
    TransactionEngine& Engine;
    ui::Timer& Timer1;
    std::vector<IPollWatcher*>& Watchers;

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
    // Where the operator is looking while the polling is narrowed, and how fresh the rest is.
    ui::Label LblWatched;
    ui::Button BtnIOparam, BtnCaptureFile, BtnTogPrint, BtnHelp, BtnSaveSystemSetup, BtnQuit;
    // The alarm journal's button and its counts (shown once a journal is attached).
    ui::Button BtnAlarms;
    ui::Label LblAlarms;
    // The program's own options ("Kestro.ini").
    ui::Button BtnOptions;
    // The link-quality history ("Trends.sqlite").
    ui::Button BtnTrends;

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
    void BtnOptionsClick();
    void BtnTrendsClick();
    // The options read at start, or saved by the Options dialog, take effect; a
    // file that could not be read is said once.
    void ApplyOptions(const OptionsRead& read);
    // The link-quality samples' database, once sampling has been on.
    TrendRecording& Recording() { return recording_; }
    TOptionsDialog OptionsDialog;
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
    int HelpTopic = 1;
    int SwitchNumber = 1;

    // The alarm journal whose counts the frame shows (also one of the watchers); not owned.
    const AlarmJournal* Journal = nullptr;
    // Opens the Alarm Journal window (the program installs it).
    std::function<void()> ShowAlarms;
    // Opens the Trends window (the program installs it).
    std::function<void()> ShowTrends;
    // Opens the Trends window on one unit over its open detail screen (modal, as the
    // screen is); the program installs it.
    std::function<void(const std::string& address)> ShowTrendFor;
    // Shows the journal's active and unacknowledged alarms in LblAlarms.
    void RefreshAlarmCounts();
    // An icon's tooltip: each configured unit of the end, one line each.
    std::string EndHint(int record) const;
    std::string UnitHint(int record, Unit u) const;
    // Some configured unit of the end has not been asked lately.
    bool EndStale(int record, long long nowMs) const;
    // The poll-mark label's mark for such an end (the icon keeps its colour).
    static constexpr const char* StaleMark = "~";
    // LblWatched: "Link 3 shown — the rest of the station last polled 1 min 20 s ago".
    void RefreshWatched();

    // Detail screens are made here; without a factory no screen opens.
    DetailFactory MakeDetailScreen;
    // The set-up dialog and the logging notice live for the whole run (made at start-up).
    TScrSaveSys* SaveDialog = nullptr;
    TALogging* LoggingNotice = nullptr;

    // Helpers used by the views and tests
    void RefreshCaptureCaption();
    void RedrawSummary();
    void RecomputeSystemActive() { Poll.RecomputeSystemActive(); }
    bool SystemActive() const { return Poll.SystemActive(); }
    // The files the program is writing now besides its fixed ones, for the file boxes to refuse.
    FilesInUse ProgramFilesInUse() const;
    const std::unique_ptr<ui::Screen>& DetailScreen() const { return detail_; }

    std::vector<ui::Place> Layout() const override;

private:
    // What the poller shows (topmodule_view.cpp)
    void ShowTime(const std::string& text) override { Label106.Caption = text; }
    void ShowCountdown(int ms) override { Label69.Caption = std::to_string(ms) + " msec"; }
    void ShowWaiting(bool shown) override { KeyPressedBox.Visible = shown; }
    bool TakeLine() override;
    bool WantsLine() const override { return PendingSwitch != 0; }
    void EnableFrame(bool enable) override;
    void ShowSummary() override;
    void ShowOneLink(int linkRecord, bool endActive) override;
    void OneLinkShown(bool shown) override { OneLink.Visible = shown; }
    bool EnterEditor(PollState state) override;
    void Redraw() override { RedrawSummary(); }
    void UnitRecoloured() override;
    void ClearCaptions() override;
    void UnitCaption(bool distant, Unit u, const std::string& text) override { CaptionOf(distant, u).Caption = text; }
    void UnitOnline(bool distant, Unit u, bool on) override { MarkerOf(distant, u).Visible = on; }
    void OnlineKey(bool shown) override { LblOnlineKey.Visible = shown; }
    void Communicating(bool shown, const std::string& text) override;
    bool OpenDetail(const DetailRequest& req, bool modem) override;
    // The news of the rest of the station for an open screen's frame: `shown` is
    // where the operator looks ("Modem 1 of link 3"); the counts turn red once an
    // alarm comes in after `unacknowledgedAtOpen`.
    StationNews NewsWhileShown(const std::string& shown, int unacknowledgedAtOpen) const;
    std::function<StationNews()> NewsFor(const std::string& shown) const;
    void CaptureChanged() override { RefreshCaptureCaption(); }
    void ShowLoggingNotice(bool shown) override;
    void AutoLogTimes(bool on, const std::string& text) override;

    void OpenSwitch(int sw);
    void RecolourOneLink();
    void ShowOneLinkTexts();
    void HideMarkers();
    void PortOpened();
    ui::Label& CaptionOf(bool distant, Unit u);
    ui::Label& MarkerOf(bool distant, Unit u);
    ui::Panel& UnitLabelOf(bool distant, Unit u);

    TSerialComms& comms_;
    ILink& link_;
    ui::IDialogs& dialogs_;
    TrendRecording recording_{Poll.Sampling, dialogs_};
    std::unique_ptr<ui::Screen> detail_;
    std::string executableName_;
    int shownActive_ = -1, shownUnacknowledged_ = -1; // the counts LblAlarms shows
    // When each icon's tooltip was last written: an end's is rewritten when it has
    // been polled, the others every few seconds (their ages move on).
    std::array<long long, RecordCount + 1> hintWrittenMs_{};
};

} // namespace kestro
