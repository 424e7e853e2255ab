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
    Engine.CurrentDevice = redundant ? LinkRecord : LinkRecord + (DistantUnit ? 1 : 0);
    if (!IsValidRecord(Engine.CurrentDevice)) {
        Step = CycleStep::Idle;
        Pending = PollState::Summary;
        return;
    }
    const DeviceRecord& rec = Current();
    if (modem)
        Engine.CurrentAddress = (Engine.CurrentDevice >= 41 || Contains(UnitName, "Modem 1")) ? rec.Modem1Addr : rec.Modem2Addr;
    else
        Engine.CurrentAddress = Contains(UnitName, "Transceiver 1") ? rec.Trans1Addr : rec.Trans2Addr;
    view_->Communicating(true, "Communicating...");
    view_->OneLinkShown(false);
    PairFlag = rec.Enabled(Unit::Modem1) && rec.Enabled(Unit::Modem2);
    Step = CycleStep::AskIdentity;
    Send(modem ? "EID?" : "RET?", CycleStep::ReadIdentity);
}

void Poller::ReturnToOneLink()
{
    view_->Communicating(false);
    if (IsLocalRecord(LinkRecord)) view_->OneLinkShown(true);
    Request(PollState::OneLink, LinkRecord);
}

void Poller::AskTurnOnRf()
{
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

void Poller::IdentStep()
{
    using S = CycleStep;
    switch (Step) {
    case S::AskIdentity: Send(Modem() ? "EID?" : "RET?", S::ReadIdentity); break;
    case S::ReadIdentity: ReadIdentity(); break;
    case S::TurnOnRf:
        TxoAttempts = 0;
        Step = S::SendTxo;
        break;
    case S::SendTxo:
        ++TxoAttempts;
        Send("TXO=1", S::ReadTxo);
        break;
    case S::ReadTxo: ReadTxo(); break;
    case S::AfterDetail:
        if (DetailConfigChanged && LinkLogged(Engine.CurrentDevice)) FaultAfterDetail(true);
        else Send("FLT?", S::ReadFaultAfterDetail);
        break;
    case S::ReadFaultAfterDetail: {
        const std::string r = Read("FLT");
        if (r == CountedOut) break;
        if (link_.CaptureOn()) link_.WriteCapture(r, "[resp]");
        FaultAfterDetail(ConfigChangeMarked(detailKind_, r));
        break;
    }
    case S::ChangeOpen:
    case S::ChangeRead: AutoLogStep(); break;
    case S::BackToView:
        Request(Engine.CurrentDevice <= 40 ? PollState::OneLink : PollState::Summary, LinkRecord);
        Step = S::Idle;
        break;
    default: break;
    }
}

void Poller::ReadIdentity()
{
    const bool modem = Modem();
    const std::string r = Read(modem ? "EID" : "RET");
    if (r == CountedOut) return;
    view_->Communicating(false);
    if (At(r, 1) == '=') OpenIdentified(r);
    else NotAnswered();
}

void Poller::OpenIdentified(const std::string& answer)
{
    const bool modem = Modem();
    Timer1.Enabled = false;
    DetailRequest req;
    req.kind = modem ? ModemKindFor(answer) : TransceiverKindFor(answer);
    req.unitName = UnitName;
    req.address = Engine.CurrentAddress;
    req.identity = modem ? IdentityText(answer) : std::string();
    const DeviceRecord& rec = Current();
    req.pair = modem ? PairFlag : rec.Enabled(Unit::Trans1) && rec.Enabled(Unit::Trans2);
    req.linkId = rec.EndId;
    req.delayMs = rec.DelayMs;
    req.timeoutSec = rec.TimeoutSec;
    req.distantEnd = CurrentIsDistant();
    req.deviceNumber = Engine.CurrentDevice;
    req.configChanged = [this] { DetailConfigChanged = true; };
    req.changeMade = [this, record = Engine.CurrentDevice, address = Engine.CurrentAddress](const ChangeRecord& c) {
        for (IPollWatcher* w : Watchers) w->ChangeMade(record, address, c);
    };
    if (req.kind == DetailKind::None) {
        Step = CycleStep::Idle;
        dialogs_.Message({"Problem - Model unknown", "Contact factory", ui::Buttons::OK, ui::Icon::Warning});
        if (!modem && IsLocalRecord(LinkRecord)) view_->OneLinkShown(true);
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

void Poller::ReadTxo()
{
    const std::string r = Read("TXO");
    if (r == CountedOut) return;
    if (At(r, 1) == '=') {
        view_->Communicating(false);
        Step = CycleStep::AskIdentity;
    } else if (TxoAttempts > 2) {
        Step = CycleStep::Idle;
        view_->Communicating(false);
        AskTurnOnRf();
    } else {
        Step = CycleStep::SendTxo;
    }
}

// After a detail screen: a changed configuration of a logged link is written
// to its link log before the view comes back.
void Poller::FaultAfterDetail(bool changed)
{
    if (!changed || !LinkLogged(Engine.CurrentDevice)) {
        Step = CycleStep::BackToView;
        return;
    }
    returnStep_ = CycleStep::BackToView;
    logUnit_ = (CurrentIsDistant() ? 3 : 1) + (Contains(UnitName, "Modem 2") ? 1 : 0);
    logAddress_ = Engine.CurrentAddress;
    changeAfterDetail_ = true;
    Step = CycleStep::ChangeOpen;
}

} // namespace kestro
