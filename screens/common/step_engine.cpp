#include "screens/common/step_engine.h"

#include <algorithm>
#include <cstdio>

#include "screens/common/unit_clock.h"
#include "support/files.h"
#include "support/support6.h"

namespace kestro {

namespace {
constexpr std::size_t MaxQuestionLength = 79;
} // namespace

StepScreen::StepScreen(ILink& link, ui::IDialogs& dialogs, std::string role, std::string address, UnitSite site,
                       int helpTopic)
    : link_(link), dialogs_(dialogs), role_(std::move(role)), address_(std::move(address)), site_(std::move(site)),
      exchange_(link)
{
    AddMode("STATUS1", {nullptr, [this] { StepMachine(); }});
    const auto exit = [this] {
        ReportUnanswered();
        Timer2.Enabled = false;
        TimerModalBox.Enabled = false;
        Close(ui::ModalResult::OK);
    };
    AddMode("EXITMODAL", {exit, exit});
    KCONTROL(Instruction);
    KCONTROL(LblAddress);
    KCONTROL(Label54);
    KCONTROL(KeyPressedBox);
    KCONTROL(Label68);
    KCONTROL(Label69);
    KCONTROL(BtnStatus);
    KCONTROL(BtnConfig);
    if (site_.showTrend) KCONTROL(BtnTrend);
    if (site_.stationNews) {
        KCONTROL(LblWatched);
        KCONTROL(LblStationAlarms);
    }
    KCONTROL(BtnCaptureFile);
    KCONTROL(Label18);
    KCONTROL(BtnHelp);
    KCONTROL(BtnCloseDetail);
    KTIMER(Timer2);
    KTIMER(TimerModalBox);

    BtnStatus.Caption = "Read &Status";
    BtnConfig.Caption = "Con&figuration";
    BtnCloseDetail.Caption = "&Close";
    BtnHelp.Caption = "&Help";
    BtnCaptureFile.Caption = CaptureButtonCaption(false);
    Label18.Caption = CaptureLabelCaption(false);
    Label68.Caption = "Waiting for response, please wait...";
    KeyPressedBox.Visible = false;
    Instruction.FontColor = Colours::Blue;
    // Every detail screen says which address it talks to; its caption names only
    // the unit's role and link.
    LblAddress.Caption = "Address " + address_;

    Timer2.Interval = 50;
    Timer2.Enabled = false;
    Timer2.OnTimer = [this] { Timer2Timer(); };
    TimerModalBox.Interval = 100;
    TimerModalBox.Enabled = false;
    TimerModalBox.OnTimer = [this] { TimerModalBoxTimer(); };

    BtnCloseDetail.OnClick = [this] { BtnCloseDetailClick(); };
    BtnCloseDetail.Cancel = true; // Escape closes as Close does, after a reply in flight
    BtnHelp.OnClick = [this, helpTopic] { dialogs_.ShowHelp(helpTopic); };
    BtnCaptureFile.OnClick = [this] { BtnCaptureFileClick(); };
    BtnTrend.Caption = "&Trend";
    BtnTrend.Hint = "The unit's readings over time";
    BtnTrend.OnClick = [this] { BtnTrendClick(); };
    ShowStationNews(); // filled from the start, not a second later
}

StepScreen::~StepScreen()
{
    *alive_ = false;
    // A screen never leaves with a command in flight (closing waits for it), but
    // should it go anyway, the line is not left marked busy for ever.
    exchange_.Abandon();
}

void StepScreen::AddMode(const std::string& name, ModeSpec mode)
{
    for (auto& m : modes_)
        if (m.first == name) {
            m.second = std::move(mode);
            return;
        }
    modes_.emplace_back(name, std::move(mode));
}

void StepScreen::EnterMode(const std::string& mode, int step)
{
    StateName = mode;
    Step = step;
}

void StepScreen::MarkConfigChanged()
{
    configChanged_ = true;
    if (site_.configChanged) site_.configChanged();
}

void StepScreen::SetMessageLine(const std::string& text, Colour colour)
{
    Label54.Caption = text;
    Label54.FontColor = colour;
}

void StepScreen::SetViews(ui::Control* status, ui::Control* configuration, ui::Control* utilities,
                          ui::Control* log, ui::Button* utilitiesButton, ui::Button* logButton)
{
    views_[0] = {status, &BtnStatus};
    views_[1] = {configuration, &BtnConfig};
    views_[2] = {utilities, utilitiesButton};
    views_[3] = {log, logButton};
    const char* const boxCaptions[] = {"Status", "Configuration", "Utilities", "Log"};
    for (int i = 0; i < 4; ++i)
        if (views_[i].box) views_[i].box->Caption = boxCaptions[i];
    if (utilitiesButton) utilitiesButton->Caption = "&Utilities";
    if (logButton) logButton->Caption = "&Log";
    OnShow = [this] { FormActivate(); };
    BtnStatus.OnClick = [this] { BtnStatusClick(); };
    BtnConfig.OnClick = [this] { BtnConfigClick(); };
    if (utilitiesButton) utilitiesButton->OnClick = [this] { BtnUtilitiesClick(); };
    if (logButton) logButton->OnClick = [this] { BtnViewLogClick(); };
}

// ---- Sending and receiving ---------------------------------------------------------------

int StepScreen::ReplyTimeoutMs(const std::string& mnemonic) const
{
    int seconds = std::max(0, TextToInteger(site_.timeoutSec));
    for (const auto& [m, least] : engine_.minimumReplySeconds)
        if (m == mnemonic) seconds = std::max(seconds, least);
    return seconds * 1000;
}

void StepScreen::SendCommand(const std::string& command)
{
    // The line is another sender's (the background's query is awaited): nothing
    // goes, and the step that sends runs again on a later tick.
    if (!exchange_.MayWrite()) return;
    // The rest of a pair is on the line: its answer is awaited as any other.
    holdRequests_ = false;
    LastMnemonic = Mid(command, 1, 3);
    LastReply.clear();
    if (At(command, 4) == '=') GoesOut(command);
    exchange_.Send(address_, command);
    FramedCommand = exchange_.LastFramed();
    Busy = true;
    ++Step;
    WaitingMs = ReplyTimeoutMs(LastMnemonic);
    CommandSent(command);
}

std::string StepScreen::ReadReply(const std::string& mnemonic)
{
    if (auto result = exchange_.Match(address_, mnemonic)) {
        bool pause = true;
        for (const auto& m : modes_)
            if (m.first == StateName && m.second.noReplyDelay) pause = false;
        if (pause) DelayMs = std::max(50, TextToInteger(site_.delayMs));
        StatusColour = IsAnswer(*result) ? Colours::Lime : Colours::Red;
        if (engine_.clearNoteOnReply) Label54.Caption.clear();
        Busy = false;
        // Whether the unit carries the traffic, for the question that names it.
        if ((mnemonic == "RED" || mnemonic == "ONL") && IsAnswer(*result)) onLine_ = At(*result, 2) == '1' ? 1 : 0;
        ReportChange(mnemonic, *result);
        // What an open status view reads is sampled too.
        if (site_.replyRead) site_.replyRead(mnemonic, *result);
        return *result;
    }
    if (WaitingMs <= 0) {
        Busy = false;
        StatusColour = Colours::Blue;
        std::string timedOut = exchange_.TimedOut(TextToInteger(site_.timeoutSec), TimeoutCapture::Detail);
        ReportChange(mnemonic, timedOut);
        if (site_.replyRead) site_.replyRead(mnemonic, timedOut);
        return timedOut;
    }
    return replies::CountedOut;
}

void StepScreen::NextStep(int n)
{
    if (StepRequest != 0) {
        Step = StepRequest;
        StepRequest = 0;
    } else {
        Step = n;
    }
}

void StepScreen::NextReadStep(int n)
{
    if (ConfigVisible() && !ReRead) NextStep(steps::ConfigIdle);
    else NextStep(n);
}

void StepScreen::SendStep(const std::string& command, int /*reply*/)
{
    // The send moves the counter on by one: every screen's rows read there.
    SendCommand(command);
}

void StepScreen::Handled(const std::string& mnemonic, bool answered)
{
    if (answered) held_.HoldAnswered(mnemonic);
    ShowTimeoutNotice();
}

void StepScreen::RequestStep(int step)
{
    // A typed value left for a view button is sent first. A question still to
    // be answered stays with the screen: one step machine runs every view, and
    // Yes sends from the view then shown.
    if (step != edit_.sendStep && SendArmed()) {
        waitingStep_ = step;
        return;
    }
    // The operator's newest request replaces one held back for an earlier change.
    waitingStep_ = 0;
    StepRequest = step;
}

void StepScreen::RequestMode(const std::string& mode)
{
    // Closing wins over every other view.
    if (PendingState == "EXITMODAL" || waitingMode_ == "EXITMODAL") return;
    if (ChangeArmed()) {
        waitingMode_ = mode;
        return;
    }
    waitingMode_.clear();
    PendingState = mode;
}

void StepScreen::PostWaitingRequest()
{
    if (waitingStep_ != 0 && !SendArmed()) {
        StepRequest = waitingStep_;
        waitingStep_ = 0;
    }
    if (!waitingMode_.empty() && !ChangeArmed()) {
        PendingState = std::move(waitingMode_);
        waitingMode_.clear();
    }
}

void StepScreen::StartStep(int step)
{
    if (Busy || StepRequest != 0) StepRequest = step;
    else Step = step;
}

// ---- The tick ------------------------------------------------------------------------------

void StepScreen::TakeRequest()
{
    PostWaitingRequest();
    if (PendingState.empty() && StepRequest == 0) {
        KeyPressedBox.Visible = false;
        return;
    }
    if (holdRequests_) {
        // The rest of a pair goes first: the request waits as for an answer.
        KeyPressedBox.Visible = true;
        return;
    }
    if (Busy && PendingState == "EXITMODAL" && WaitingMs <= 0) {
        // A screen can always be closed: a reply that no step is reading any
        // more is given up once its time is over.
        Busy = false;
        LastReply = exchange_.TimedOut(TextToInteger(site_.timeoutSec), TimeoutCapture::Detail);
        ReportUnanswered();
    }
    if (Busy) {
        // A request never interrupts a command in flight.
        KeyPressedBox.Visible = true;
        if (WaitingMs != 0) Label69.Caption = std::to_string(WaitingMs) + " msec";
        return;
    }
    // A change armed after the view was asked for goes before it: the view waits.
    if (ChangeArmed() && !PendingState.empty()) {
        waitingMode_ = std::move(PendingState);
        PendingState.clear();
        if (StepRequest == 0) {
            KeyPressedBox.Visible = false;
            return;
        }
    }
    // Taken up once: the request is cleared here, so its first step runs once.
    if (StepRequest != 0) {
        Step = StepRequest;
        StepRequest = 0;
    }
    if (!PendingState.empty()) {
        StateName = PendingState;
        PendingState.clear();
        Step = 0;
        ModeChanged(StateName);
        if (link_.CaptureOn()) link_.WriteCapture(StateName, "[New]");
    }
    KeyPressedBox.Visible = false;
    DelayMs = 0;
}

void StepScreen::Timer2Timer()
{
    if (inTick_) return;
    inTick_ = true;
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{inTick_};

    // Once a second is often enough for ages counted in seconds.
    if (newsTicks_++ % 20 == 0) ShowStationNews();
    if (StepRequest != 0) KeyPressedBox.Visible = true;
    if (WaitingMs != 0) Label69.Caption = std::to_string(WaitingMs) + " msec";
    // A counter that reaches or passes zero has run out, whatever the delay or
    // time-out the device record holds.
    if (DelayMs > 0) {
        DelayMs = std::max(0, DelayMs - Timer2.Interval);
    } else {
        DelayMs = 0;
        WaitingMs = std::max(0, WaitingMs - Timer2.Interval);
    }
    if (engine_.captureSteps && Step != lastCapturedStep_) {
        lastCapturedStep_ = Step;
        if (link_.CaptureOn()) link_.WriteCapture(std::to_string(Step), "[num]");
    }
    // A tick whose line is another sender's waits for its turn; one that awaits
    // the screen's own reply reads it.
    if (DelayMs == 0 && !LineLent() && (Busy || exchange_.MayWrite())) {
        TakeRequest();
        RunMode();
    }
    // A full re-read a change took over (Configure pressed again, then the change's
    // answer, pause and read-back) has read what it could once the view is back at
    // its idle step with nothing asked or waiting: it is over, or the screen would
    // keep the line for a read that never comes.
    if (ReRead && ConfigVisible() && Step == (edit_.restStep >= 0 ? edit_.restStep : edit_.idleStep) && StepRequest == 0 && PendingState.empty() &&
        !Busy && !EditInHand() && !RequestWaiting())
        ReRead = false;
    KeepHeldNote();
}

bool StepScreen::LineLent()
{
    if (!site_.lineGap || Busy || holdRequests_) return false;
    // Never inside a change (asked, posted, sent, answered or pausing after a
    // refusal), a full re-read, a memory or switchover being sent or the
    // screen's closing; and an operator's request goes first. The Configuration
    // view after a change (the 410's from its first read on) reads back what the
    // change moved and then idles: idle, it lends the line as any view does.
    static const char* const kActing[] = {"LOADSTMEM", "SWITCHOVER", "EXITMODAL"};
    bool acting = StateName == "SETCONFIG" && Step != edit_.idleStep;
    for (const char* mode : kActing) acting = acting || StateName == mode;
    const bool mayStart = StepRequest == 0 && PendingState.empty() && !EditInHand() && !ReRead && !acting;
    return site_.lineGap(mayStart);
}

void StepScreen::RunMode()
{
    for (const auto& [name, mode] : modes_) {
        if (name != StateName) continue;
        if (Step == 0 && mode.entry) mode.entry();
        else if (mode.steps) mode.steps();
        return;
    }
}

// ---- Views and notices --------------------------------------------------------------------

void StepScreen::StartOpening(int firstStep)
{
    Maximised = true;
    BtnCaptureFile.Caption = CaptureButtonCaption(link_.CaptureOn());
    Label18.Caption = CaptureLabelCaption(link_.CaptureOn());
    SavedText.clear();
    ShowView(false, false, false, false);
    EnableViewButtons(false, false, false, false);
    ConfirmPending = false;
    ConfirmText.clear();
    InstructionCountdown = 0;
    ReRead = false;
    Busy = false;
    holdRequests_ = false;
    StepRequest = 0;
    PendingState.clear();
    DelayMs = WaitingMs = 0;
    heldNote_ = {};
    held_.Forget();
    waitingStep_ = 0;
    waitingMode_.clear();
    Timer2.Enabled = true;
    StateName = "STATUS1";
    Step = firstStep;
}

void StepScreen::ShowView(bool status, bool configuration, bool utilities, bool log)
{
    const bool show[4] = {status, configuration, utilities, log};
    for (int i = 0; i < 4; ++i)
        if (views_[i].box) views_[i].box->Visible = show[i];
    // The history belongs beside the live readings.
    BtnTrend.Visible = status;
}

void StepScreen::OpenView(View view)
{
    const int v = static_cast<int>(view);
    ShowView(v == 0, v == 1, v == 2, v == 3);
    EnableViewButtons(v != 0, true, v != 2, v != 3);
}

void StepScreen::OpeningView()
{
    ShowView(true, false, false, false);
    EnableViewButtons(false, false, false, false);
}

void StepScreen::BeginOpening()
{
    ClearStatus();
    Instruction.Caption.clear();
    OpeningView();
    Step = 1;
}

void StepScreen::StatusLoopView(int loopStep)
{
    OpenView(View::Status);
    NextStep(loopStep);
}

void StepScreen::ConfigurationView()
{
    OpenView(View::Configuration);
    Instruction.Visible = true;
    if (ReRead) {
        Instruction.Caption = "Re-reading configuration...";
        NextStep(1);
    } else {
        NextStep(steps::ConfigIdle);
    }
}

void StepScreen::CountDownInstruction()
{
    if (InstructionCountdown > 0) {
        --InstructionCountdown;
        if (InstructionCountdown == 1) Instruction.Caption.clear();
    }
}

void StepScreen::EnableViewButtons(bool status, bool configuration, bool utilities, bool log)
{
    const bool enable[4] = {status, configuration, utilities, log};
    for (int i = 0; i < 4; ++i)
        if (views_[i].button) views_[i].button->Enabled = enable[i];
    Label54.Caption.clear();
}

void StepScreen::ShowTimeoutNotice()
{
    if (At(LastReply, 1) == 'T') {
        Label54.Caption = engine_.timeoutNotice;
        Label54.FontColor = Colours::Red;
    } else {
        Label54.Caption.clear();
        Label54.FontColor = Colours::Black;
    }
}

void StepScreen::HoldNote(ui::Label& line, const std::string& text, Colour colour)
{
    Note(line, text, colour);
    heldNote_ = {&line, text, colour};
}

void StepScreen::KeepHeldNote()
{
    if (heldNote_.line) Note(*heldNote_.line, heldNote_.text, heldNote_.colour);
}

void StepScreen::OperatorAction()
{
    if (!heldNote_.line) return;
    if (heldNote_.line->Caption == heldNote_.text) heldNote_.line->Caption.clear();
    heldNote_ = {};
}

// ---- Buttons ---------------------------------------------------------------------------------

void StepScreen::BtnCloseDetailClick()
{
    // A question still to be answered goes with the screen; a change due to be
    // sent goes out first, and the close waits for its answer.
    if (ConfirmPending || questionUp_) WithdrawEdit();
    ClearStatus();
    waitingStep_ = 0;
    if (ChangeArmed()) {
        waitingMode_ = "EXITMODAL";
        return;
    }
    waitingMode_.clear();
    PendingState = "EXITMODAL";
}

void StepScreen::BtnTrendClick()
{
    // The window reads only the database: the screen's own loop goes on behind it.
    if (site_.showTrend) site_.showTrend();
}

void StepScreen::ShowStationNews()
{
    if (!site_.stationNews) return;
    const StationNews news = site_.stationNews();
    LblWatched.Caption = news.watched;
    LblWatched.FontColor = news.stale ? Colours::Red : Colours::Default;
    LblStationAlarms.Caption = news.alarms;
    LblStationAlarms.FontColor = news.newAlarm ? Colours::Red : Colours::Default;
}

void StepScreen::BtnCaptureFileClick()
{
    link_.ToggleCaptureFile("CaptureM.txt");
    BtnCaptureFile.Caption = CaptureButtonCaption(link_.CaptureOn());
    Label18.Caption = CaptureLabelCaption(link_.CaptureOn());
}

void StepScreen::FormClose()
{
    WithdrawEdit();
    ReportUnanswered();
    Timer2.Enabled = false;
    TimerModalBox.Enabled = false;
    Result = ui::ModalResult::OK;
}

// ---- The edit exchange -----------------------------------------------------------------------

void StepScreen::EnterEdit(const ui::Edit& box, const std::string& prompt)
{
    SavedText = box.Text;
    enteredBox_ = &box;
    Instruction.Caption = prompt;
}

void StepScreen::EnterList(const ui::ComboBox& list, bool tagged)
{
    SavedText.clear();
    enteredBox_ = nullptr;
    if (tagged) SavedIndex = list.ItemIndex;
    Instruction.Caption = "Choose from the selection provided";
}

bool StepScreen::EditInHand() const
{
    const bool pausing =
        edit_.pauseTicks > 0 && Step >= edit_.pauseStep && Step < edit_.pauseStep + edit_.pauseTicks;
    return ConfirmPending || questionUp_ || Step == edit_.sendStep || Step == edit_.replyStep
           || StepRequest == edit_.sendStep || pausing;
}

bool StepScreen::ChangeArmed() const
{
    if (PendingCommand.empty()) return false;
    return ConfirmPending || questionUp_ || Step == edit_.sendStep || StepRequest == edit_.sendStep;
}

bool StepScreen::SendArmed() const
{
    return ChangeArmed() && !ConfirmPending && !questionUp_;
}

bool StepScreen::WithdrawEdit()
{
    if (!ChangeArmed()) return false;
    ConfirmPending = false;
    TimerModalBox.Enabled = false;
    ++editTicket_;
    if (StepRequest == edit_.sendStep) StepRequest = 0;
    if (Step == edit_.sendStep) Step = edit_.idleStep;
    const std::string mnemonic = Mid(PendingCommand, 1, 3);
    PendingCommand.clear();
    held_.NotSent();
    held_.End();
    choiceInHand_ = -1;
    RestoreSaved(mnemonic);
    return true;
}

bool StepScreen::ChangeUnderway() const
{
    if (EditInHand()) return true;
    return edit_.onlyWhenIdle && (Busy || StepRequest != 0 || !PendingState.empty() || Step != edit_.idleStep ||
                                  !Contains(StateName, "CONFIG"));
}

bool StepScreen::TakesChange()
{
    if (!ChangeUnderway()) return true;
    // Another change would jump ahead of the answer, the pause or the re-read
    // of the one under way: it is not taken, and its control shows the unit again.
    held_.DropDescription();
    ShowHeld();
    RefuseForNow();
    return false;
}

void StepScreen::RefuseForNow()
{
    HoldNote(Label54, edit_.busyNote, edit_.busyColour);
}

void StepScreen::ArmEdit(const std::string& command, int reReadStep, const std::string& confirm, bool warn)
{
    if (ChangeUnderway()) {
        held_.DropDescription();
        RestoreSaved(Mid(command, 1, 3));
        RefuseForNow();
        return;
    }
    PendingCommand = command;
    ReReadStep = reReadStep;
    choiceInHand_ = -1;
    held_.Take(command, confirm);
    const bool screenAsks = !confirm.empty() && !(edit_.confirmDistantOnly && !site_.distantEnd);
    askedForOption_ = !screenAsks && site_.confirmEveryChange;
    if (askedForOption_) {
        // A change that would go at once: its words as a question of its own
        // (the screen's phrase when it has one).
        ConfirmText = confirm.empty() ? PlainQuestion(held_.Words()) : "Change " + confirm + (warn ? ". Comms may be affected." : "?");
        ConfirmPending = true;
        held_.SetState(ChangeState::Asked);
        if (edit_.askAtOnce) AskConfirmation();
        else TimerModalBox.Enabled = true;
    } else if (screenAsks) {
        ConfirmChange(confirm, warn);
        held_.SetState(ChangeState::Asked);
    } else {
        StartStep(edit_.sendStep);
        held_.SetState(ChangeState::Posted);
    }
}

std::string StepScreen::PlainQuestion(const ChangeRecord& c)
{
    std::string q = "Change " + (c.setting.empty() ? Mid(c.command, 1, 3) : c.setting);
    if (!c.to.empty()) q += " to " + c.to;
    return q + "?";
}

std::string StepScreen::UnitLine() const
{
    // A unit not asked yet (or never: one that is no unit of a pair) is named without it.
    const char* state = onLine_ == 1 ? ", on line" : onLine_ == 0 ? ", off line" : "";
    return role_ + ", address " + address_ + state + ":";
}

namespace {

// The one-off actions that change a unit without setting a field: what the
// every-change question asks, and what is noted when the operator says No.
struct ActionQuestion {
    const char* mnemonic;
    const char* question; // the command's value (a memory location) is put at the end
    const char* notSent;
    // The question when the action carries a value of the screen's own (the
    // clock's offset time), which is put at its end; nullptr: `question`.
    const char* withValue = nullptr;
};
constexpr ActionQuestion kActionQuestions[] = {
    {"FSW", "Force a 1:1 switchover?", "Switchover not sent"},
    {"RTG", "Force a switchover?", "Switchover not sent"},
    {"RCB", "Re-center the receive buffer?", "Buffer centering not sent"},
    {"CLD", "Load the configuration stored in memory location ", "Memory load not sent"},
    {"CST", "Store the current configuration in memory location ", "Memory store not sent"},
    {"DAY", "Set the unit's date and time from the computer's clock?", "Date and time not sent",
     "Set the unit's date and time to the computer's clock with its offset, now "},
    {"TIM", "Set the unit's date and time from the computer's clock?", "Date and time not sent",
     "Set the unit's date and time to the computer's clock with its offset, now "},
    {"RAM", "Change the pair's switching between automatic and manual?", "Auto/manual change not sent"},
    {"CAL", "Calibrate the LNA current?", "LNA calibration not sent"},
};

} // namespace

bool StepScreen::AskFirst(const std::string& command, const ui::Control& from, std::function<void()> again)
{
    if (!site_.confirmEveryChange) return false;
    if (actionAnswered_) {
        actionAnswered_ = false;
        return false;
    }
    // One question at a time; a second press while it is up is the same action.
    if (actionQuestionUp_ || questionUp_ || ConfirmPending) return true;
    const std::string mnemonic = Mid(command, 1, 3);
    std::string value = command.size() > 4 ? command.substr(4) : std::string();
    // The clock is set to the computer's time moved by the offset chosen: the
    // question names that time, not the computer's own.
    if ((mnemonic == "DAY" || mnemonic == "TIM") && clock_) value = clock_->OffsetShown();
    std::string question = "Change " + mnemonic + "?";
    std::string notSent = mnemonic + " not sent";
    for (const ActionQuestion& a : kActionQuestions)
        if (mnemonic == a.mnemonic) {
            question = a.withValue && !value.empty() ? a.withValue + value + "?" : a.question;
            if (question.back() != '?') question += value + "?";
            notSent = a.notSent;
        }
    ui::MessageSpec request;
    request.title = "Confirm";
    request.text = UnitLine() + "\n" + question;
    request.buttons = ui::Buttons::YesNo;
    request.icon = ui::Icon::Warning;
    actionQuestionUp_ = true;
    dialogs_.Message(request, [this, alive = Alive(), &from, again = std::move(again), notSent](ui::Answer a) {
        auto on = alive.lock();
        if (!on || !*on) return;
        actionQuestionUp_ = false;
        // The note stays until the operator acts: the Utilities view's own reads
        // clear the message line at every reply.
        if (a != ui::Answer::Yes) {
            HoldNote(Label54, notSent, Colours::Blue);
            return;
        }
        // The unit's state may have changed while the question was up (the
        // switchover button goes grey when the unit goes off line).
        if (!from.Enabled || !from.Visible) {
            HoldNote(Label54, notSent + ": it is no longer allowed", Colours::Red);
            return;
        }
        actionAnswered_ = true;
        again();
        actionAnswered_ = false;
    });
    return true;
}

void StepScreen::ConfirmChange(const std::string& text, bool warn)
{
    ConfirmText = "Change " + text;
    if (warn) ConfirmText += ". Comms may be affected.";
    ConfirmPending = true;
    if (edit_.askAtOnce) {
        AskConfirmation();
        return;
    }
    TimerModalBox.Enabled = true;
}

void StepScreen::TimerModalBoxTimer()
{
    if (!ConfirmPending || questionUp_) return;
    TimerModalBox.Enabled = false;
    AskConfirmation();
}

void StepScreen::AskConfirmation()
{
    questionUp_ = true;
    ui::MessageSpec request;
    request.title = "Confirm";
    request.text = edit_.cutQuestion ? ConfirmText.substr(0, MaxQuestionLength) : ConfirmText;
    if (site_.confirmEveryChange) request.text = UnitLine() + "\n" + request.text;
    request.buttons = ui::Buttons::YesNo;
    request.icon = ui::Icon::Warning;
    // The step timer keeps running while the question is up; the answer comes
    // back later through the callback.
    dialogs_.Message(request, [this, alive = Alive(), ticket = editTicket_](ui::Answer a) {
        auto on = alive.lock();
        if (!on || !*on) return;
        if (ticket != editTicket_) {
            // Withdrawn while it was up: the view it belonged to is gone.
            questionUp_ = false;
            return;
        }
        ConfirmAnswered(a);
    });
}

void StepScreen::ConfirmAnswered(ui::Answer a)
{
    questionUp_ = false;
    ConfirmPending = false;
    if (a == ui::Answer::Yes) {
        // Never two commands on the line: while a reply is awaited, the screen's
        // own or the background's, the send waits for the tick the line is its.
        if (Busy || StepRequest != 0 || !exchange_.MayWrite()) {
            StepRequest = edit_.sendStep;
        } else {
            SendCommand(PendingCommand);
            Step = edit_.replyStep;
        }
        if (edit_.lockOnYes) SetEditEnables(true);
        Instruction.Caption = askedForOption_ && !site_.distantEnd ? "Re-configuration sent, please wait..."
                                                                   : edit_.sentInstruction;
        return;
    }
    held_.NotSent(); // nothing changed
    StartStep(edit_.declinedStep >= 0 ? edit_.declinedStep : ReReadStep);
    Instruction.Caption = "Edit of parameter has been replaced with previous value";
    LastMnemonic = Mid(PendingCommand, 1, 3);
    SetEditEnables(false);
    held_.End();
    choiceInHand_ = -1;
    RestoreSaved(LastMnemonic);
}

bool StepScreen::RunEditExchange()
{
    if (Step == edit_.sendStep) {
        if (PendingCommand.empty()) Step = edit_.idleStep;
        else SendCommand(PendingCommand);
        return true;
    }
    if (edit_.pauseTicks > 0 && Step >= edit_.pauseStep && Step < edit_.pauseStep + edit_.pauseTicks) {
        // One step per tick, then the setting is read back from the unit.
        if (++Step == edit_.pauseStep + edit_.pauseTicks) Step = ReReadStepFor(Mid(PendingCommand, 1, 3));
        return true;
    }
    if (Step != edit_.replyStep) return false;
    const std::string reply = ReadReply(LastMnemonic);
    if (reply == replies::CountedOut) return true;
    LastReply = reply;
    ShowTimeoutNotice();
    if (!IsAnswer(reply)) {
        // The unit did not take it: show what it really has.
        const bool timedOut = At(reply, 1) == 'T';
        const std::string& note = timedOut && !edit_.timedOutText.empty() ? edit_.timedOutText : edit_.refusedText;
        if (edit_.refusalOnMessageLine) HoldNote(Label54, note, edit_.refusedColour);
        else HoldNote(Instruction, note, Instruction.FontColor);
        held_.End();
        choiceInHand_ = -1;
        EditRefused(LastMnemonic);
        if (edit_.pauseTicks > 0) Step = edit_.pauseStep;
        else Step = ReReadStepFor(LastMnemonic);
    } else {
        // The unit now holds the change as it was shown when it was made.
        held_.Accepted();
        if (choiceInHand_ >= 0) SavedIndex = choiceInHand_;
        choiceInHand_ = -1;
        const std::string mnemonic = held_.InHand();
        held_.End();
        if (!mnemonic.empty()) held_.Paint(mnemonic);
        EditAccepted();
    }
    return true;
}

// ---- The record of changes ---------------------------------------------------------------

void StepScreen::GoesOut(const std::string& command) { held_.GoesOut(command); }

void StepScreen::ReportChange(const std::string& mnemonic, const std::string& reply)
{
    if (auto c = held_.Answered(mnemonic, reply); c && site_.changeMade) site_.changeMade(*c);
}

void StepScreen::ReportUnanswered()
{
    if (auto c = held_.Unanswered(); c && site_.changeMade) site_.changeMade(*c);
}

// ---- Layout ------------------------------------------------------------------------------------

int StepScreen::FrameColumns() const
{
    return 6 + (views_[2].button ? 1 : 0) + (views_[3].button ? 1 : 0) + (site_.showTrend ? 1 : 0);
}

std::vector<ui::Place> StepScreen::ViewLayout() const
{
    std::vector<ui::Place> p;
    for (int i = 0; i < 4; ++i)
        if (views_[i].box)
            p.push_back({views_[i].box->Name, "", 0, 0, 1, FrameColumns(), i == 3 ? ui::Place::Fill : ui::Place::Top});
    return p;
}

std::vector<ui::Place> StepScreen::FrameLayout(int row) const
{
    const int columns = FrameColumns();
    std::vector<ui::Place> p;
    // The waiting notice stands beside the two text lines rather than under them: a
    // row of its own cost every view its height, and its coming and going moved the buttons.
    p.push_back({"Instruction", "", row, 0, 1, columns - 2});
    p.push_back({"LblAddress", "", row, columns - 2, 1, 1});
    p.push_back({"Label54", "", row + 1, 0, 1, columns - 1});
    p.push_back({"KeyPressedBox", "", row, columns - 1, 2, 1});
    p.push_back({"Label68", "KeyPressedBox", 0, 0});
    p.push_back({"Label69", "KeyPressedBox", 0, 1});
    std::vector<std::string> buttons = {BtnStatus.Name, BtnConfig.Name};
    if (views_[2].button) buttons.push_back(views_[2].button->Name);
    if (views_[3].button) buttons.push_back(views_[3].button->Name);
    if (site_.showTrend) buttons.push_back(BtnTrend.Name);
    buttons.insert(buttons.end(), {"BtnCaptureFile", "Label18", "BtnHelp", "BtnCloseDetail"});
    int col = 0;
    for (const auto& b : buttons) p.push_back({b, "", row + 2, col++});
    // The rest of the station, under everything, as a status bar would say it.
    if (site_.stationNews) {
        p.push_back({"LblWatched", "", row + 3, 0, 1, columns - 2});
        p.push_back({"LblStationAlarms", "", row + 3, columns - 2, 1, 2});
    }
    return p;
}

std::string StepScreen::OnlyWithView(const std::string& control) const
{
    return control == BtnTrend.Name && views_[0].box ? views_[0].box->Name : std::string();
}

// ---- The unit clock's steps ------------------------------------------------------------------------

Go StepScreen::ClockOnDAY(const std::string& r) { return clock_->OnDay(r); }
Go StepScreen::ClockNoDAY(const std::string& r) { return clock_->NoDay(r); }
Go StepScreen::ClockOnTIM(const std::string& r) { return clock_->OnTime(r); }
Go StepScreen::ClockNoTIM(const std::string& r) { return clock_->NoTime(r); }
bool StepScreen::ClockBeforeSetDate() { return clock_->BeforeSetDate(); }
std::string StepScreen::ClockMakeSetDate() { return clock_->SetDateCommand(); }
Go StepScreen::ClockOnSetDate(const std::string& r) { return clock_->DateSet(r); }
Go StepScreen::ClockNoSetDate(const std::string& r) { return clock_->DateSet(r); }
bool StepScreen::ClockBeforeSetTime() { return clock_->BeforeSetTime(); }
std::string StepScreen::ClockMakeSetTime() { return clock_->SetTimeCommand(); }
Go StepScreen::ClockOnSetTime(const std::string& r) { return clock_->TimeSet(r); }
Go StepScreen::ClockNoSetTime(const std::string& r) { return clock_->TimeSet(r); }

// ---- Shared pieces -------------------------------------------------------------------------------

OffsetClock ComputeOffsetClock(int hour, int minute, int second, int hourOffset, int partIndex)
{
    if (partIndex < 0 || partIndex > 6) partIndex = 3;
    OffsetClock c;
    c.offset = hourOffset != 0 || partIndex != 3;
    if (c.offset) {
        hour += hourOffset;
        minute += (3 - partIndex) * 15;
        c.dayOffset = NormaliseOffsetTime(hour, minute);
    }
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d%02d%02d", hour, minute, second);
    c.hhmmss = buf;
    return c;
}

bool StoreLines(const std::string& path, const std::vector<std::string>& lines, bool append, std::string& error)
{
    std::string content;
    for (const auto& l : lines) content += l + "\r\n";
    if (append) return content.empty() || AppendToFile(path, content, error);
    return WriteFileAtomically(path, content, error);
}

} // namespace kestro
