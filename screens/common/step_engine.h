#pragma once
// The frame and the step engine shared by the detail screens that run on their
// own 50 ms step timer (the ORNA and ZEL transceivers, the redundancy switch).
//
// A screen derived from StepScreen gets the button row, the instruction and
// note lines, the waiting box, the capture and help buttons, the step timer
// with its request handling, the send and reply logic, the one-parameter edit
// exchange (confirmation from a timer, steps 103 and 104) and the step runner
// (steps/step_runner.h) over its tables of command steps. It supplies its own
// views, its tables and the handlers of its replies.
//
// Shape of a tick (Timer2Timer): lower the delay or the waiting countdown; when
// the delay has run out, take up a posted request or state name (never while a
// reply is awaited), then run StepMachine, which performs exactly one step: a
// send step sends one command and moves to its reply step; a reply step looks
// at the link once per tick until the reply or the time-out comes, acts on it
// and chooses the next step.
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "protocol/exchange.h"
#include "screens/common/held_config.h"
#include "serial/link.h"
#include "support/freshness.h"
#include "steps/step_runner.h"
#include "support/change_record.h"
#include "support/colour.h"
#include "support/text.h"
#include "ui/screen.h"
#include "ui/services.h"

namespace kestro {

// A note line of a view: its text and the colour that tells progress (blue),
// trouble (red) or plain information apart.
inline void Note(ui::Label& label, const std::string& text, Colour colour)
{
    label.Caption = text;
    label.FontColor = colour;
}

// A caption label that carries no behaviour: its name, text and place in its group.
struct FormCaption {
    const char* name;
    const char* text;
    const char* parent;
    int row, col, colSpan;
};

// What a detail screen is told of the unit it opens on, by identification or by
// the main window's double click.
struct UnitSite {
    std::string linkId;           // shown in the caption
    std::string delayMs = "50";   // pause after each reply (text as the record keeps it)
    std::string timeoutSec = "2"; // how long a reply is awaited
    bool distantEnd = false;      // the record is a link's distant end
    bool pair = false;            // a 1:1 pair: both unit address fields of the role are filled
    std::string identity;         // the "EID?" text after "=" (modems), empty otherwise
    int deviceNumber = 0;         // the device record (1..44); 0 when not known
    // Tells the main window that the unit's configuration was changed from the
    // screen, so it logs the change when the screen closes.
    std::function<void()> configChanged;
    // Told of every change sent to the unit once its answer is known (the journal).
    std::function<void(const ChangeRecord&)> changeMade;
    // Every reply a read step has read, with its mnemonic: what an open status
    // view reads is sampled too. Empty when nobody samples.
    std::function<void(const std::string& mnemonic, const std::string& reply)> replyRead;
    // Every change to the unit is asked about first, whatever its end (the
    // option [Editing] ConfirmEveryChange); off: only where the screen always asks.
    bool confirmEveryChange = false;
    // Opens the Trends window on this unit, over the screen. Empty where nothing is
    // kept over time for the unit: the screen then has no "Trend" button.
    std::function<void()> showTrend;
    // The station's news for the frame's last line, asked once a second. Empty: no line.
    std::function<StationNews()> stationNews;
    // Offered the line on each tick it is free between the screen's own commands
    // (the rest of the station polled meanwhile): true while the tick is taken.
    // `mayStart` is false inside an edit, its pause or a re-read. Empty: never.
    std::function<bool(bool mayStart)> lineGap;
};

// Step numbers every step screen shares.
namespace steps {
inline constexpr int EditSend = 103;   // sends the pending command
inline constexpr int EditReply = 104;  // its reply
inline constexpr int ConfigIdle = 451; // ends a single read in the Configuration view
} // namespace steps

// How the engine talks and notes, where the screens' families differ.
struct EngineOptions {
    // The message line after a time-out.
    std::string timeoutNotice = "Communications were timed out, check system";
    // Capture every change of the step counter as "[num]".
    bool captureSteps = false;
    // Mnemonics whose reply is awaited at least this long, whatever the record
    // says (a test mode takes the unit a while to answer).
    std::vector<std::pair<std::string, int>> minimumReplySeconds;
    // The message line is cleared by every matched reply.
    bool clearNoteOnReply = false;
};

// The edit exchange: a changed setting is (confirmed,) sent, and its answer
// read; a refusal is noted and the setting read back from the unit.
struct EditOptions {
    int sendStep = steps::EditSend;
    int replyStep = steps::EditReply;
    int idleStep = steps::ConfigIdle;
    // Where the Configuration view rests between changes, when not at `idleStep`
    // (the transceivers and the switch wait one step on); -1: `idleStep`.
    int restStep = -1;
    // The note after a refusal or a time-out, and where it goes (the instruction
    // line by default, else the message line, in `refusedColour`).
    std::string refusedText = "Command was not accepted; parameter re-read from unit...";
    std::string timedOutText;     // empty: the refusal text serves for time-outs too
    bool refusalOnMessageLine = false;
    Colour refusedColour = Colours::Red;
    // Ticks of pause between a refusal and the re-read, counted by the steps
    // pauseStep .. pauseStep + pauseTicks - 1; 0: the re-read follows at once.
    int pauseStep = 0;
    int pauseTicks = 0;
    // The confirmation question: cut to 79 characters, or shown whole; asked from
    // the 100 ms TimerModalBox, or at once.
    bool cutQuestion = true;
    bool askAtOnce = false;
    // Only a distant unit's changes are confirmed (a modem reached through the
    // satellite link could be cut off by its own change); otherwise every change
    // whose row has a confirmation text is.
    bool confirmDistantOnly = false;
    // Yes locks the panel (SetEditEnables(true)) while the change is in flight.
    bool lockOnYes = true;
    std::string sentInstruction = "Re-configuration sent, please wait...";
    // The message line when a change is made while another is still being
    // asked, sent, answered or paused after: one change at a time, never queued.
    std::string busyNote = "Please wait until the last change has been answered";
    Colour busyColour = Colours::Red;
    // The step a declined question goes on to; -1: the re-read step armed with the change.
    int declinedStep = -1;
    // A change is taken only while the Configuration view idles: no reply
    // awaited, no request posted, its step the idle one. A change made while the
    // screen reads would abandon the read (the 710's re-read after a change, the
    // 450 family's configuration read), and two commands could meet on the line.
    bool onlyWhenIdle = false;
    // A number typed another way but equal to the unit's value (70 for 70.0000)
    // puts the unit's text back and sends nothing; otherwise it is sent again.
    bool sameValueNotSent = false;
};

class UnitClock;

class StepScreen : public ui::Screen, public StepRunner<int> {
public:
    ~StepScreen() override;

    // ---- The frame ----------------------------------------------------------------
    ui::Button BtnStatus, BtnConfig, BtnCloseDetail, BtnHelp, BtnCaptureFile;
    // The unit's readings over time, beside the status view (only where the site offers it).
    ui::Button BtnTrend;
    // The rest of the station while this screen has the line (only where the site tells it).
    ui::Label LblWatched, LblStationAlarms;
    ui::Label Label18;      // capture state
    ui::Label Instruction;  // blue instruction line
    ui::Label LblAddress;   // "Address 0001", at the end of the instruction line
    ui::Label Label54;      // note line (time-outs in red, entry notes)
    ui::GroupBox KeyPressedBox;
    ui::Label Label68, Label69; // "Waiting for response, please wait..." and the waiting countdown
    ui::Timer Timer2, TimerModalBox;

    // ---- Engine state --------------------------------------------------------------
    int StepRequest = 0;    // posted by a button, 0 = none
    std::string FramedCommand, LastReply;
    bool Busy = false;      // a reply is awaited
    int WaitingMs = 0;      // until the reply is given up
    int DelayMs = 0;        // pause after a reply before the next step
    std::string StateName, PendingState;
    bool ReRead = false;    // a full re-read of the configuration is in progress
    int InstructionCountdown = 0;
    // Lime after an answer, red after a refusal, blue after a time-out.
    Colour StatusColour = Colours::Default;

    // ---- Edit state ----------------------------------------------------------------
    std::string SavedText;
    int SavedIndex = -1;
    std::string PendingCommand;
    int ReReadStep = 0;
    std::string ConfirmText;
    bool ConfirmPending = false;

    // ---- Operations ----------------------------------------------------------------
    void SendCommand(const std::string& command);
    std::string ReadReply(const std::string& mnemonic);
    void NextStep(int n) override;
    void NextReadStep(int n) override;
    void TakeRequest();
    void ShowView(bool status, bool configuration, bool utilities, bool log);
    // The standard view steps: one view shown and the buttons of the others
    // enabled (the Configuration button stays enabled on its own view: pressed
    // again, it reads the configuration again); while opening, the status view
    // with no button enabled.
    enum class View { Status, Configuration, Utilities, Log };
    void OpenView(View view);
    void OpeningView();
    // The opening step: status cleared, the status view with no button enabled,
    // the first read from step 1.
    void BeginOpening();
    // The status view from the first read's end: its loop runs from `loopStep`.
    void StatusLoopView(int loopStep);
    // The configuration view, with its instruction line: read again from step 1
    // when a re-read was asked for, else on to the idle step.
    void ConfigurationView();
    void EnableViewButtons(bool status, bool configuration, bool utilities, bool log);
    void ShowTimeoutNotice();
    void Timer2Timer();
    void TimerModalBoxTimer();
    // Arms the confirmation question ("Change " + text [+ ". Comms may be affected."]);
    // it is asked from TimerModalBox's tick, or at once when the screen asks so.
    void ConfirmChange(const std::string& text, bool warn);
    // The message line and its colour.
    void SetMessageLine(const std::string& text, Colour colour);

    // The instruction line's countdown, once per tick: the line is cleared as it runs out.
    void CountDownInstruction();

    // The form is shown; the view buttons are pressed.
    virtual void FormActivate() {}
    virtual void BtnStatusClick() {}
    virtual void BtnConfigClick() {}
    virtual void BtnUtilitiesClick() {}
    virtual void BtnViewLogClick() {}

    // Told of every command as it goes out (a screen may say what it is doing).
    virtual void CommandSent(const std::string& /*command*/) {}

    // Performs the step of the step counter (one per tick) in the mode "STATUS1"
    // of a screen that registers no modes of its own.
    virtual void StepMachine() {}
    virtual void ClearStatus() = 0;
    virtual void SetEditEnables(bool busy) = 0;

    // Buttons post a step; the next tick with no reply awaited takes it up. A
    // change due to be sent in the view being left goes out first and its answer
    // is read; the request waits meanwhile. A question still to be answered stays
    // with the screen (its one step machine runs every view) and Yes sends it.
    void RequestStep(int step);
    // Buttons post a mode; it starts at its entry routine (step 0) once no reply
    // is awaited. A change made in the view being left goes first: one due to be
    // sent goes out and its answer is read, one whose question is pending or up
    // keeps the view until it is answered (another mode's steps never send it).
    // A pending close is never replaced by another mode.
    void RequestMode(const std::string& mode);
    // A step started by an edit or an answered question: at once when no reply
    // is awaited, else posted so that the reply in flight is not abandoned.
    void StartStep(int step);

    // Entering and leaving controls.
    void EnterEdit(const ui::Edit& box, const std::string& prompt);
    void EnterList(const ui::ComboBox& list, bool tagged);
    // The box SavedText belongs to: the last one entered, until a list is.
    // A box left without being entered (the focus came back to it after a
    // message) has no text of its own there.
    bool Entered(const ui::Edit& box) const { return enteredBox_ == &box; }
    // A finished edit: remember the command and its re-read step, then ask first
    // (a non-empty confirmation text) or send at once. While another change is
    // still in hand (EditInHand) it is refused: its control is painted back and
    // the busy note shown.
    void ArmEdit(const std::string& command, int reReadStep, const std::string& confirm, bool warn);
    // Words for the change the next ArmEdit arms (which setting, from what, to
    // what, as the screen shows them); without them the words come from the
    // confirmation text and what the unit holds of the setting.
    void DescribeChange(ChangeRecord words) { held_.Describe(std::move(words)); }
    // The item a list's change in hand chose: once the unit takes it, it is the
    // list's saved item, the old value of a second choice in the list (a list
    // that keeps the focus is not entered again). For settings the screen does
    // not hold in HeldConfig().
    void ChoiceInHand(int index) { choiceInHand_ = index; }
    // With every change asked about (the site's option), an action on the unit
    // that sets no field — a switchover, buffer centring, a memory load or store,
    // the clock set — asks first, naming the unit. `command` is the one it will
    // send ("FSW=", "CLD=3"); `from` is the control that starts it. True when the
    // question was put: the handler returns, and Yes runs `again` (the handler
    // itself), where this call then answers false. False when nothing is asked.
    bool AskFirst(const std::string& command, const ui::Control& from, std::function<void()> again);
    // The unit as the every-change question names it: its role, its address and
    // whether it is on line (as its last "RED?" or "ONL?" answer said).
    std::string UnitLine() const;
    // A change is in hand from the moment it is armed until its answer and the
    // pause after a refusal are over: asked, posted to be sent, sent, or pausing.
    bool EditInHand() const;
    // The one gate of changes: a change made now is taken unless one is in hand
    // (EditInHand) or, with EditOptions::onlyWhenIdle, the Configuration view is
    // not idle. One not taken is painted back (ShowHeld) and the busy note shown.
    bool TakesChange();
    // A change not taken now says so: the busy note on the message line, kept
    // there until the operator acts (the read under way would clear it with its
    // next answer, and the change would seem to have vanished).
    void RefuseForNow();
    bool ChangeUnderway() const;
    // Requests for another view or step wait while a pair of commands that
    // belong together is half sent (the unit's date, then its time); the line is
    // not lent meanwhile.
    void HoldRequests(bool hold) { holdRequests_ = hold; }
    // A change that was armed but not sent (its question pending or up, or its
    // send posted) when the screen closes is withdrawn: its control is painted
    // back from what the unit holds and a question answered after that is
    // ignored. True when one was withdrawn.
    bool WithdrawEdit();
    // A change is armed and has not gone out: its question is pending or up, or
    // its send is posted or due at this tick.
    bool ChangeArmed() const;
    // The same, past its question (or with none): its send is posted or due.
    bool SendArmed() const;
    // A view, step or close asked for is waiting for the armed change to go out.
    bool RequestWaiting() const { return waitingStep_ != 0 || !waitingMode_.empty(); }

    // ---- What the unit holds ----------------------------------------------------------
    // One copy per screen (held_config.h): the settings a screen declares, what
    // the unit holds of them, the change in hand and the failed entries. Read
    // steps hold the settings their answer fills; the edit exchange takes,
    // accepts and ends the change in hand and records it.
    HeldConfiguration& HeldConfig() { return held_; }
    const HeldConfiguration& HeldConfig() const { return held_; }

    // The operator did something: a refusal's note that was kept on show goes.
    void OperatorAction() override;
    // The note of a refused change, kept on its line until the operator acts.
    bool NoteHeld() const { return heldNote_.line != nullptr; }
    // The time-out notice on the message line, kept there (like a refusal's note)
    // until the operator acts: for an action whose view goes on reading, whose
    // next answer would clear the line at once.
    void HoldTimeoutNotice() { HoldNote(Label54, engine_.timeoutNotice, Colours::Red); }

    void BtnCloseDetailClick();
    void BtnHelpClick();
    void BtnCaptureFileClick();
    void BtnTrendClick();
    void ShowStationNews();
    void FormClose(); // the window closes: timers off, result OK, a change on the line recorded

    const std::string& Address() const { return address_; }
    const std::string& Role() const { return role_; }
    const UnitSite& Site() const { return site_; }
    const EditOptions& Editing() const { return edit_; }
    bool ConfigVisible() const { return views_[1].box && views_[1].box->Visible; }

    // For the main window: the unit's configuration was changed from here.
    void MarkConfigChanged();
    bool ConfigChanged() const { return configChanged_; }

protected:
    StepScreen(ILink& link, ui::IDialogs& dialogs, std::string role, std::string address, UnitSite site,
               int helpTopic);

    // The view boxes and their buttons, in the order status, configuration,
    // utilities, log; nullptr where the screen has no such view. They get their
    // captions here, and the buttons and the form's showing call the handlers below.
    void SetViews(ui::Control* status, ui::Control* configuration, ui::Control* utilities, ui::Control* log,
                  ui::Button* utilitiesButton, ui::Button* logButton);

    // What every screen does last when it opens: the capture captions, no view
    // shown and no view button enabled, nothing asked, posted or awaited, and the
    // step timer running from `firstStep` in the mode "STATUS1".
    void StartOpening(int firstStep);

    // ---- Modes -----------------------------------------------------------------------
    // A mode runs `entry` at step 0 (nullptr: `steps` runs then too) and `steps`
    // for every other step. Registering a name again replaces it. "STATUS1"
    // runs StepMachine and "EXITMODAL" closes the screen unless the screen says otherwise.
    struct ModeSpec {
        std::function<void()> entry;
        std::function<void()> steps;
        bool noReplyDelay = false; // no pause after a reply in this mode
    };
    void AddMode(const std::string& name, ModeSpec mode);
    // Called when a requested mode is taken up, before its entry routine.
    virtual void ModeChanged(const std::string& /*mode*/) {}
    // The current mode runs its step routine on the next tick (its entry already ran).
    void EnterMode(const std::string& mode, int step);

    // The runner's side of the screen's exchange (RunCommandStep's rows).
    void SendStep(const std::string& command, int reply) override;
    std::string ReadStep(const std::string& mnemonic) override { return ReadReply(mnemonic); }
    void Received(const std::string& reply) override { LastReply = reply; }
    void Handled(const std::string& mnemonic, bool answered) override;

    // The edit exchange's steps (send, reply, pause); false for any other step.
    bool RunEditExchange();
    // What follows an accepted edit (the screens differ).
    virtual void EditAccepted() = 0;
    // A declined change: the control named by the mnemonic gets back its saved state.
    virtual void RestoreSaved(const std::string& mnemonic) = 0;
    // The step that reads back the setting of a refused command (by its mnemonic);
    // by default the step armed with the change.
    virtual int ReReadStepFor(const std::string& /*mnemonic*/) const { return ReReadStep; }
    // The unit refused a change or did not answer: a screen that keeps what the
    // unit holds paints it back at once, before the re-read confirms it.
    virtual void EditRefused(const std::string& mnemonic) { held_.Paint(mnemonic); }
    // Paints every setting again from what the unit holds and the change in hand
    // (a screen that paints from HeldConfig()'s text and values).
    virtual void ShowHeld() {}

public:
    // The controls show what the unit holds again, through the screen's own
    // repaint (an entry a text model did not take).
    void PaintBack() { ShowHeld(); }
    // A typed value failed its check and stays in its box to be corrected, or a
    // box's entry was taken (or its text put back): for screens that mark the box.
    virtual void EntryRefused(ui::Edit& /*box*/, const std::string& /*mnemonic*/) {}
    virtual void EntryTaken(ui::Edit& /*box*/) {}

protected:


    // The button row and the lines above it, placed from `row` of the form's grid;
    // they take FrameColumns() columns, which the view boxes above should span.
    std::vector<ui::Place> FrameLayout(int row) const;
    std::string OnlyWithView(const std::string& control) const override;
    // The view boxes, one above the other in row 0 across the frame's columns: the
    // views keep their natural size at the top, except a log view, whose memo grows.
    std::vector<ui::Place> ViewLayout() const;
    int FrameColumns() const;

    // The unit clock of the Utilities view, for screens that have one; the
    // clock steps below delegate to it.
    void SetUnitClock(UnitClock* clock) { clock_ = clock; }
    Go ClockOnDAY(const std::string& r);
    Go ClockNoDAY(const std::string& r);
    Go ClockOnTIM(const std::string& r);
    Go ClockNoTIM(const std::string& r);
    bool ClockBeforeSetDate();
    std::string ClockMakeSetDate();
    Go ClockOnSetDate(const std::string& r);
    Go ClockNoSetDate(const std::string& r);
    bool ClockBeforeSetTime();
    std::string ClockMakeSetTime();
    Go ClockOnSetTime(const std::string& r);
    Go ClockNoSetTime(const std::string& r);

    ILink& link_;
    ui::IDialogs& dialogs_;
    UnitClock* clock_ = nullptr;
    EngineOptions engine_;
    EditOptions edit_;
    // Kept for the screens that set it directly; the same as edit_.sentInstruction.
    std::string& sentInstruction_ = edit_.sentInstruction;

private:
    struct ViewBox {
        ui::Control* box = nullptr;
        ui::Button* button = nullptr;
    };
    void AskConfirmation();
    void ConfirmAnswered(ui::Answer a);
    // A refusal's note is written again after every tick, whatever the re-read
    // and the screen's own steps put on its line meanwhile: otherwise it is gone
    // before the operator can tell a refused change from one never sent.
    void HoldNote(ui::Label& line, const std::string& text, Colour colour);
    void KeepHeldNote();
    void RunMode();
    // The line is lent for this tick (see UnitSite::lineGap).
    bool LineLent();
    int ReplyTimeoutMs(const std::string& mnemonic) const;

    std::string role_, address_;
    UnitSite site_;
    Exchange exchange_;
    ViewBox views_[4];
    std::vector<std::pair<std::string, ModeSpec>> modes_;
    bool inTick_ = false;
    long newsTicks_ = 0;
    bool questionUp_ = false;
    bool holdRequests_ = false;
    // The change in hand is asked about only because every change is; the
    // screen itself would have sent it at once.
    bool askedForOption_ = false;
    bool actionQuestionUp_ = false, actionAnswered_ = false;
    // The unit's last on-line answer: -1 not read yet, 0 off line, 1 on line.
    int onLine_ = -1;
    // Raised by every withdrawal: a question asked under an older number is stale.
    int editTicket_ = 0;
    bool configChanged_ = false;
    int lastCapturedStep_ = -1;
    struct HeldNote {
        ui::Label* line = nullptr;
        std::string text;
        Colour colour;
    } heldNote_;
    // A view or a close asked for while a change is armed: posted once it has gone
    // out or been answered.
    int waitingStep_ = 0;
    const ui::Edit* enteredBox_ = nullptr;
    int choiceInHand_ = -1;
    std::string waitingMode_;
    void PostWaitingRequest();
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    // What the unit holds, the change in hand, the failed entries and the words
    // of the record of changes.
    HeldConfiguration held_;
    // The setting command on the line is told to the site once its answer is
    // read (or, closing, as unanswered).
    void GoesOut(const std::string& command);
    void ReportChange(const std::string& mnemonic, const std::string& reply);
    void ReportUnanswered();
    // "Change <setting> to <value>?", for a change whose screen has no question of its own.
    static std::string PlainQuestion(const ChangeRecord& c);

protected:
    // For callbacks of dialogs: false once the screen is gone.
    std::weak_ptr<bool> Alive() const { return alive_; }
};

// ---- Pieces the Utilities and Log views of these screens share ----------------------

// The computer's time moved by the operator's hour offset and quarter-hour part.
struct OffsetClock {
    bool offset = false;  // either part is not zero
    int dayOffset = 0;    // -1, 0 or +1
    std::string hhmmss;   // the offset time (the computer's own when there is no offset)
};
// hourOffset: -23..23; partIndex: item of "+3/4" "+1/2" "+1/4" " 0" "-1/4" "-1/2" "-3/4".
OffsetClock ComputeOffsetClock(int hour, int minute, int second, int hourOffset, int partIndex);

// Stores lines to the operator's data file: appended in one write (append), or
// replacing the file through a temporary file (otherwise). Every data file's
// lines end in carriage return and line feed, whichever unit they came from, so
// a file that collects several units' downloads has one kind of line end.
// False with error.
bool StoreLines(const std::string& path, const std::vector<std::string>& lines, bool append, std::string& error);

} // namespace kestro
