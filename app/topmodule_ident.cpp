// Device identification: ask the unit what it is, open its detail screen, and
// read its fault word once more when the screen closes.
#include "app/topmodule.h"

#include "support/text.h"

namespace kestro {

namespace {
// Identification serves both detail states, and any state other than "DetMod" is treated as a
// transceiver here, which holds because the tick only calls in from "DetMod" or "DetTra".
bool IsModemState(const std::string& state) { return state == "DetMod"; }

// Each model marks a changed configuration at its own place in its fault
// answer: the 710 at the seventh character, the 410 at the fifth (the fourth
// after "="), the 450 at the sixth.
bool ConfigChangeMarked(DetailKind kind, const std::string& faultAnswer)
{
    // Every kind other than the 710 and the 410, the 450 included, is read at the sixth place.
    const long at = kind == DetailKind::Modem710 ? 7 : kind == DetailKind::Modem410 ? 5 : 6;
    return At(faultAnswer, at) == '1';
}
} // namespace

// Step is set to 1 before sending so that Send moves it on to 2, where IdentStep reads the
// identity answer on a later tick.
void TTopModule::StartIdentification()
{
    const bool modem = IsModemState(StateName);
    DistantUnit = Contains(UnitName, "Distant");
    const bool redundant = IsRedundantRecord(LinkRecord);
    // A redundant record is a single end and is used as it stands; for a link the distant end is
    // the record after the local one, so link record 5 gives 6 for a distant unit.
    Engine.CurrentDevice = redundant ? LinkRecord : LinkRecord + (DistantUnit ? 1 : 0);
    if (!IsValidRecord(Engine.CurrentDevice)) {
        Step = 99;
        PendingState = "SUMSTATUSA";
        return;
    }
    const DeviceRecord& rec = Table[Engine.CurrentDevice];
    // Records from 41 up are always addressed at their Modem 1 address, whatever the unit name
    // says.
    if (modem)
        Engine.CurrentAddress = (Engine.CurrentDevice >= 41 || Contains(UnitName, "Modem 1")) ? rec.Modem1Addr : rec.Modem2Addr;
    else
        Engine.CurrentAddress = Contains(UnitName, "Transceiver 1") ? rec.Trans1Addr : rec.Trans2Addr;
    LblCommunicating.Caption = "Communicating...";
    CommBox.Visible = true;
    OneLink.Visible = false;
    PairFlag = rec.Enabled(Unit::Modem1) && rec.Enabled(Unit::Modem2);
    Step = 1;
    Send(modem ? "EID?" : "RET?");
}

void TTopModule::ReturnToOneLink()
{
    CommBox.Visible = false;
    if (IsLocalRecord(LinkRecord)) OneLink.Visible = true;
    RequestedDevice = LinkRecord;
    PendingState = "SUMSTATUS1";
}

void TTopModule::AskTurnOnRf()
{
    // Both callers set Step to 99 first, so the tick idles while the dialog is up; OK starts the
    // RF-on attempts at step 10.
    dialogs_.Message({"Distant modem no comms", "Modem not responding. Will attempt to turn on RF",
                      ui::Buttons::OKCancel, ui::Icon::Warning},
                     [this](ui::Answer a) {
                         if (a == ui::Answer::OK) {
                             LblCommunicating.Caption = "Turning Distant RF on....";
                             CommBox.Visible = true;
                             Step = 10;
                         } else {
                             ReturnToOneLink();
                         }
                     });
}

void TTopModule::IdentStep()
{
    const bool modem = IsModemState(StateName);
    switch (Step) {
    case 1:
        Send(modem ? "EID?" : "RET?");
        break;
    case 2: {
        const std::string r = Engine.ReadReply(modem ? "EID" : "RET");
        if (r == CountedOut) break;
        CommBox.Visible = false;
        if (At(r, 1) == '=') {
            // The tick stops while the detail screen is prepared; each way out turns it back on:
            // the unknown-model branch here, OpenDetail's failure path, or DetailClosed.
            Timer1.Enabled = false;
            DetailRequest req;
            req.kind = modem ? ModemKindFor(r) : TransceiverKindFor(r);
            req.unitName = UnitName;
            req.address = Engine.CurrentAddress;
            req.identity = modem ? IdentityText(r) : std::string();
            const DeviceRecord& rec = Table[Engine.CurrentDevice];
            req.pair = modem ? PairFlag : rec.Enabled(Unit::Trans1) && rec.Enabled(Unit::Trans2);
            req.linkId = rec.EndId;
            req.delayMs = rec.DelayMs;
            req.timeoutSec = rec.TimeoutSec;
            req.distantEnd = CurrentIsDistant();
            req.deviceNumber = Engine.CurrentDevice;
            // The screen calls this when it changes the unit's configuration; step 400 reads the
            // flag after the screen closes.
            req.configChanged = [this] { DetailConfigChanged = true; };
            if (req.kind == DetailKind::None) {
                Step = 99;
                dialogs_.Message({"Problem - Model unknown", "Contact factory", ui::Buttons::OK, ui::Icon::Warning});
                if (!modem && IsLocalRecord(LinkRecord)) OneLink.Visible = true;
                RequestedDevice = LinkRecord;
                // A modem outside the link records goes back to the summary; anything else returns
                // to the One Link view.
                PendingState = (modem && !IsLinkRecord(Engine.CurrentDevice)) ? "SUMSTATUSA" : "SUMSTATUS1";
                RefreshCaptureCaption();
                Timer1.Enabled = true;
            } else {
                OpenDetail(req, modem);
            }
            break;
        }
        // Any answer that is not an "=" answer lands here and counts as no comms.
        OneLink.Visible = false;
        Step = 99;
        if (modem && DistantUnit) {
            AskTurnOnRf();
        } else {
            dialogs_.Message({"Local Modem no comms", "Return to Summary", ui::Buttons::OK, ui::Icon::Warning},
                             [this](ui::Answer) { ReturnToOneLink(); });
        }
        break;
    }
    // Three TXO=1 sends are made: a refusal after the first or second goes back to step 11, and
    // after the third (TxoAttempts 3 > 2) the operator is asked again.
    case 10:
        TxoAttempts = 0;
        Step = 11;
        break;
    case 11:
        ++TxoAttempts;
        Send("TXO=1");
        break;
    case 12: {
        const std::string r = Engine.ReadReply("TXO");
        if (r == CountedOut) break;
        if (At(r, 1) == '=') {
            CommBox.Visible = false;
            Step = 1;
        } else if (TxoAttempts > 2) {
            Step = 99;
            CommBox.Visible = false;
            AskTurnOnRf();
        } else {
            Step = 11;
        }
        break;
    }
    case 400: {
        const int rec = Engine.CurrentDevice;
        const bool logged = IsLinkRecord(rec) && Table[DistantRecord(LinkOfRecord(rec))].EndText == "Log";
        // A change the screen reported on a logged link (the distant record's end text is "Log")
        // gets its configuration-change entry first; step 403 later returns to 405, skipping the
        // fault read.
        if (DetailConfigChanged && logged) {
            returnStep_ = 405;
            // Link-log unit numbers run 1 and 2 for the local modems and 3 and 4 for the distant
            // ones: a distant "Modem 2" gives 3 + 1 = 4.
            logUnit_ = (CurrentIsDistant() ? 3 : 1) + (Contains(UnitName, "Modem 2") ? 1 : 0);
            logAddress_ = Engine.CurrentAddress;
            // Makes step 404 end the second configuration line at character 79 rather than 83.
            changeAfterDetail_ = true;
            Step = 403;
        } else {
            // Send moves on to step 401, which reads the fault word for a change mark set while
            // the screen was open.
            Send("FLT?");
        }
        break;
    }
    case 401: {
        const std::string r = Engine.ReadReply("FLT");
        if (r == CountedOut) break;
        if (link_.CaptureOn()) link_.WriteCapture(r, "[resp]");
        const int rec = Engine.CurrentDevice;
        const bool logged = IsLinkRecord(rec) && Table[DistantRecord(LinkOfRecord(rec))].EndText == "Log";
        if (ConfigChangeMarked(detailKind_, r) && logged) {
            returnStep_ = 405;
            logUnit_ = (CurrentIsDistant() ? 3 : 1) + (Contains(UnitName, "Modem 2") ? 1 : 0);
            logAddress_ = Engine.CurrentAddress;
            changeAfterDetail_ = true;
            Step = 403;
        } else {
            Step = 405;
        }
        break;
    }
    case 403:
    case 404:
        AutoLogStep();
        break;
    case 405:
        RequestedDevice = LinkRecord;
        // Records up to 40 are link ends and return to their One Link view; the rest go back to
        // the summary.
        PendingState = Engine.CurrentDevice <= 40 ? "SUMSTATUS1" : "SUMSTATUSA";
        Step = 99;
        break;
    default: break;
    }
}

void TTopModule::OpenDetail(const DetailRequest& req, bool modem)
{
    // With no factory set, or one that gives no screen for this kind, polling resumes in the view
    // identification began from.
    std::unique_ptr<ui::Screen> screen = MakeDetailScreen ? MakeDetailScreen(req) : nullptr;
    if (!screen) {
        Step = 99;
        dialogs_.Message({"Detail screen", std::string("This version of Kestro has no detail screen for the ")
                                               + DetailKindName(req.kind) + (modem ? " modem." : " transceiver."),
                          ui::Buttons::OK, ui::Icon::Information});
        RequestedDevice = LinkRecord;
        PendingState = IsLinkRecord(Engine.CurrentDevice) ? "SUMSTATUS1" : "SUMSTATUSA";
        RefreshCaptureCaption();
        Timer1.Enabled = true;
        return;
    }
    HelpTopic = modem ? 5 : 6;
    // Cleared before the screen opens so that only changes made on this screen lead to the entry
    // at step 400.
    DetailConfigChanged = false;
    detailKind_ = req.kind;
    detail_ = std::move(screen);
    FormVisible = false;
    Timer1.Enabled = false;
    Step = 99;
    dialogs_.ShowModal(*detail_, [this, modem](ui::ModalResult) { DetailClosed(modem); });
}

void TTopModule::DetailClosed(bool modem)
{
    // A modem is re-entered in "DetMod" at step 400 to read its fault word once more; a
    // transceiver goes straight back to the One Link view.
    detail_.reset();
    FormVisible = true;
    HelpTopic = 1;
    RefreshCaptureCaption();
    if (modem) {
        StateName = "DetMod";
        Step = 400;
    } else {
        RequestedDevice = LinkRecord;
        PendingState = "SUMSTATUS1";
    }
    Timer1.Enabled = true;
}

} // namespace kestro
