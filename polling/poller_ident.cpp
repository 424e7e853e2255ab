// Identification: ask the unit what it is, have its detail screen opened, and
// read its fault word once more when the screen closes.
#include "polling/poller.h"

#include "polling/fault_words.h"
#include "support/text.h"

namespace kestro {

void Poller::StartIdentification()
{
    const bool modem = Modem();
    DistantUnit = Contains(UnitName, "Distant");
    const bool redundant = IsRedundantRecord(LinkRecord);
    // A redundant link record is used as it is; otherwise a unit named "Distant" moves to the next
    // record, so with LinkRecord 5 "Distant Modem 2" polls record 6 and "Local Modem 1" polls
    // record 5.
    Engine.CurrentDevice = redundant ? LinkRecord : LinkRecord + (DistantUnit ? 1 : 0);
    // A record that does not exist sends the cycle back to the summary without asking anything.
    if (!IsValidRecord(Engine.CurrentDevice)) {
        Step = CycleStep::Idle;
        Pending = PollState::Summary;
        return;
    }
    const DeviceRecord& rec = Current();
    // For modems, records from 41 up or a unit named "Modem 1" take the first modem address, and
    // all others take the second.
    if (modem)
        Engine.CurrentAddress = (Engine.CurrentDevice >= 41 || Contains(UnitName, "Modem 1")) ? rec.Modem1Addr : rec.Modem2Addr;
    else
        Engine.CurrentAddress = Contains(UnitName, "Transceiver 1") ? rec.Trans1Addr : rec.Trans2Addr;
    view_->Communicating(true, "Communicating...");
    view_->OneLinkShown(false);
    // This is kept for OpenIdentified, which reports it as the pair flag only when a modem's
    // screen is opened.
    PairFlag = rec.Enabled(Unit::Modem1) && rec.Enabled(Unit::Modem2);
    Step = CycleStep::AskIdentity;
    // The reply comes back through the AskIdentity row of IdentCommands to OnIdentity.
    Send(IdentityQuery(), CycleStep::ReadIdentity);
}

void Poller::ReturnToOneLink()
{
    view_->Communicating(false);
    // The One Link view is shown again only for a local record.
    if (IsLocalRecord(LinkRecord)) view_->OneLinkShown(true);
    Request(PollState::OneLink, LinkRecord);
}

void Poller::AskTurnOnRf()
{
    // OK sets the TurnOnRf step, which IdentActions hands to TurnOnRf on the next step, and Cancel
    // goes back to the one link.
    dialogs_.Message({"Distant modem no comms", "Modem not responding. Will attempt to turn on RF",
                      ui::Buttons::OKCancel, ui::Icon::Warning},
                     [this](ui::Answer a) {
                         if (a == ui::Answer::OK) {
                             view_->Communicating(true, "Turning Distant RF on....");
                             Step = CycleStep::TurnOnRf;
                         } else {
                             ReturnToOneLink();
                         }
                     });
}

std::span<const Poller::Command> Poller::IdentCommands()
{
    using S = CycleStep;
    using P = Poller;
    // The AskIdentity row builds its text with IdentityQuery. The SendTxo row calls CountTxo
    // before each send. The AfterDetail row's BeforeFaultAfterDetail may skip the FLT? query
    // altogether.
    static const Command rows[] = {
        {S::AskIdentity, nullptr, {}, {}, &P::OnIdentity, &P::OnIdentity, &P::IdentityQuery},
        {S::SendTxo, "TXO=1", {}, {}, &P::OnTxo, &P::OnTxo, nullptr, &P::CountTxo},
        {S::AfterDetail, "FLT?", {}, {}, &P::OnFaultAfterDetail, &P::OnFaultAfterDetail, nullptr,
         &P::BeforeFaultAfterDetail},
    };
    return rows;
}

std::span<const Poller::Action> Poller::IdentActions()
{
    static const Action rows[] = {
        {CycleStep::TurnOnRf, &Poller::TurnOnRf},
        {CycleStep::BackToView, &Poller::BackToView},
    };
    return rows;
}

void Poller::IdentStep()
{
    RunSteps([this] {
        // Actions are tried first, then the identification commands. The change-entry table takes
        // the ChangeOpen step that FaultAfterDetail can choose.
        if (RunActionStep(*this, IdentActions()) || RunCommandStep(*this, IdentCommands())) return;
        RunCommandStep(*this, ChangeEntry());
    });
}

PollGo Poller::OnIdentity(const std::string& r)
{
    view_->Communicating(false);
    // A reply with '=' as its second character counts as an identity, and any other reply counts
    // as no answer.
    if (At(r, 1) == '=') OpenIdentified(r);
    else NotAnswered();
    return PollGo::Stay();
}

void Poller::OpenIdentified(const std::string& answer)
{
    const bool modem = Modem();
    // Timer1 stays off while the screen is open. Only the two paths that do not open a screen turn
    // it back on below.
    Timer1.Enabled = false;
    DetailRequest req;
    req.kind = modem ? ModemKindFor(answer) : TransceiverKindFor(answer);
    req.unitName = UnitName;
    req.address = Engine.CurrentAddress;
    req.identity = modem ? IdentityText(answer) : std::string();
    const DeviceRecord& rec = Current();
    // A transceiver's pair flag is worked out here from both transceivers being enabled, instead
    // of using PairFlag.
    req.pair = modem ? PairFlag : rec.Enabled(Unit::Trans1) && rec.Enabled(Unit::Trans2);
    req.linkId = rec.EndId;
    req.delayMs = rec.DelayMs;
    req.timeoutSec = rec.TimeoutSec;
    req.distantEnd = CurrentIsDistant();
    req.deviceNumber = Engine.CurrentDevice;
    req.configChanged = [this] { DetailConfigChanged = true; };
    req.confirmEveryChange = ConfirmEveryChange;
    // Record and address are copied, so changes made on the screen are reported for the unit it
    // was opened on even after Engine moves on.
    req.changeMade = [this, record = Engine.CurrentDevice, address = Engine.CurrentAddress](const ChangeRecord& c) {
        for (IPollWatcher* w : Watchers) w->ChangeMade(record, address, c);
    };
    req.replyRead = SampleTap(answer);
    req.lineGap = LineGap(Engine.CurrentAddress);
    if (req.kind == DetailKind::None) {
        Step = CycleStep::Idle;
        dialogs_.Message({"Problem - Model unknown", "Contact factory", ui::Buttons::OK, ui::Icon::Warning});
        if (!modem && IsLocalRecord(LinkRecord)) view_->OneLinkShown(true);
        // A modem on a record that is not a link record goes back to the summary; every other case
        // goes back to the one link.
        Request((modem && !IsLinkRecord(Engine.CurrentDevice)) ? PollState::Summary : PollState::OneLink, LinkRecord);
    } else if (!view_->OpenDetail(req, modem)) {
        // No screen for this model in this version: the view has said so.
        Step = CycleStep::Idle;
        Request(IsLinkRecord(Engine.CurrentDevice) ? PollState::OneLink : PollState::Summary, LinkRecord);
    } else {
        return; // open: DetailClosed takes it up
    }
    view_->CaptureChanged();
    Timer1.Enabled = true;
}

void Poller::NotAnswered()
{
    view_->OneLinkShown(false);
    Step = CycleStep::Idle;
    if (Modem() && DistantUnit) {
        AskTurnOnRf();
    } else {
        dialogs_.Message({"Local Modem no comms", "Return to Summary", ui::Buttons::OK, ui::Icon::Warning},
                         [this](ui::Answer) { ReturnToOneLink(); });
    }
}

void Poller::TurnOnRf()
{
    // The count starts at zero here and CountTxo adds one before each TXO=1 is sent.
    TxoAttempts = 0;
    Step = CycleStep::SendTxo;
}

bool Poller::CountTxo()
{
    ++TxoAttempts;
    return true;
}

PollGo Poller::OnTxo(const std::string& r)
{
    if (At(r, 1) == '=') {
        view_->Communicating(false);
        return PollGo::To(CycleStep::AskIdentity);
    }
    // The counter is raised before each send, so counts 1 and 2 resend and the third failure gives
    // up: three tries in all.
    if (TxoAttempts <= 2) return PollGo::To(CycleStep::SendTxo);
    Step = CycleStep::Idle;
    view_->Communicating(false);
    AskTurnOnRf();
    return PollGo::Stay();
}

// After a detail screen the fault word is read once more, unless the screen
// has already said that it changed the configuration of a logged link.
bool Poller::BeforeFaultAfterDetail()
{
    // Returning true lets FLT? be sent. When a logged link's change is already known, the query is
    // skipped and the logging path is followed at once.
    if (!DetailConfigChanged || !LinkLogged(Engine.CurrentDevice)) return true;
    Follow(FaultAfterDetail(true));
    return false;
}

PollGo Poller::OnFaultAfterDetail(const std::string& r)
{
    if (link_.CaptureOn()) link_.WriteCapture(r, "[resp]");
    // ConfigChangeMarked reads from the fault reply whether the unit marks a changed
    // configuration.
    return FaultAfterDetail(ConfigChangeMarked(detailKind_, r));
}

// A changed configuration of a logged link is written to its link log before
// the view comes back.
PollGo Poller::FaultAfterDetail(bool changed)
{
    if (!changed || !LinkLogged(Engine.CurrentDevice)) return PollGo::To(CycleStep::BackToView);
    returnStep_ = CycleStep::BackToView;
    // A distant end gives 3 and a local end gives 1, plus one for "Modem 2", so a distant Modem 2
    // logs as unit 4.
    logUnit_ = (CurrentIsDistant() ? 3 : 1) + (Contains(UnitName, "Modem 2") ? 1 : 0);
    logAddress_ = Engine.CurrentAddress;
    changeAfterDetail_ = true;
    // The change entry runs from ChangeOpen and then returns to BackToView through returnStep_.
    return PollGo::To(CycleStep::ChangeOpen);
}

void Poller::BackToView()
{
    // Records up to 40 return to the One Link view, and higher records return to the summary.
    Request(Engine.CurrentDevice <= 40 ? PollState::OneLink : PollState::Summary, LinkRecord);
    Step = CycleStep::Idle;
}

} // namespace kestro
