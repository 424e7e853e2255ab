// The main window's side of the polling: what the poller reports, drawn on the
// summary and the One Link view, and the operator's requests handed to it.
#include "app/topmodule.h"

#include "app/alarm_journal.h"
#include "northbound/station_status.h"
#include "support/clock.h"
#include "support/freshness.h"

namespace kestro {

namespace {

// Dark backgrounds take white text so the IDs stay legible from across the room.
Colour TextColourOn(Colour background)
{
    // Matches exact colours only: any background outside these six, including ones not named here,
    // gets black text.
    return (background == Colours::Blue || background == Colours::Purple || background == Colours::Green
            || background == Colours::Gray || background == Colours::Navy || background == Colours::Black)
               ? Colours::White
               : Colours::Black;
}

} // namespace

// ---- Controls by end and unit -----------------------------------------------------------------

ui::Panel& TTopModule::UnitLabelOf(bool distant, Unit u)
{
    // The arrays are indexed by the Unit's value, so their order must follow it: this file takes
    // the modems as 0 and 1 and the transceivers as 2 and 3, the same as UnitWord's words and the
    // name lookup in UnitDblClick.
    ui::Panel* local[] = {&Lblmod1L, &Lblmod2L, &LblTr1L, &LblTr2L};
    ui::Panel* far[] = {&Lblmod1, &LblMod2, &LblTr1, &LblTr2};
    return *(distant ? far : local)[static_cast<int>(u)];
}

// Same lookup as UnitLabelOf, for the captions of the local and distant units.
ui::Label& TTopModule::CaptionOf(bool distant, Unit u)
{
    ui::Label* local[] = {&CaptionM1L, &CaptionM2L, &CaptionT1L, &CaptionT2L};
    ui::Label* far[] = {&CaptionM1, &CaptionM2, &CaptionT1, &CaptionT2};
    return *(distant ? far : local)[static_cast<int>(u)];
}

// Same lookup again, for the online markers of each end's units.
ui::Label& TTopModule::MarkerOf(bool distant, Unit u)
{
    ui::Label* local[] = {&LblONLm1L, &LblONLm2L, &LblONLt1L, &LblONLt2L};
    ui::Label* far[] = {&LblONLm1, &LblONLm2, &LblONLt1, &LblONLt2};
    return *(distant ? far : local)[static_cast<int>(u)];
}

// Clears the captions of both ends. ShowSummary clears only the distant ones.
void TTopModule::ClearCaptions()
{
    for (bool distant : {false, true})
        for (Unit u : AllUnits) CaptionOf(distant, u).Caption.clear();
}

void TTopModule::HideMarkers()
{
    for (bool distant : {false, true})
        for (Unit u : AllUnits) MarkerOf(distant, u).Visible = false;
    // The key explains the markers, so it goes away with them.
    LblOnlineKey.Visible = false;
}

// ---- Drawing ----------------------------------------------------------------------------------------

namespace {

struct ResultWords {
    int result;
    const char* words;
};
// Poll results in operator words. A result not listed here reads as the first entry, "not polled
// yet".
constexpr ResultWords kResultWords[] = {
    {ResultWaiting, "not polled yet"}, {ResultOK, "no fault"},     {ResultFault, "fault"},
    {ResultNoComms, "no answer"},      {ResultRefused, "refused"}, {ResultUnreadable, "status unreadable"},
};

const char* WordsFor(int result)
{
    for (const ResultWords& r : kResultWords)
        if (r.result == result) return r.words;
    return kResultWords[0].words;
}

// A switch record calls each of its units "Switch". A redundant record renames only Modem 1.
// Everything else falls through to the generic word for the unit.
const char* UnitWord(int record, Unit u)
{
    if (IsSwitchRecord(record)) return "Switch";
    if (IsRedundantRecord(record) && u == Unit::Modem1) return "Redundant modem";
    static constexpr const char* words[] = {"Modem 1", "Modem 2", "Transceiver 1", "Transceiver 2"};
    return words[static_cast<int>(u)];
}

} // namespace

// One line per unit: what it is, its address, what its last poll found, when it
// last answered and how long ago, and its fault in words.
std::string TTopModule::UnitHint(int record, Unit u) const
{
    const Poller::UnitSeen& seen = Poll.Seen(record, u);
    // The line starts with the unit word, the address and the result words, e.g. "Modem 1
    // <address>: no fault". The answer time, the fault text and the stale note are appended after
    // it.
    std::string line = std::string(UnitWord(record, u)) + " " + Table[record].Addr(u) + ": " + WordsFor(seen.result);
    // A negative answeredMs means the unit has never answered, so no time is shown. The age is in
    // whole seconds and truncated: 2999 ms ago reads as 2.
    if (seen.answeredMs >= 0) {
        const long long age = (MsOf(Clock().Now()) - seen.answeredMs) / 1000;
        line += ", last answer " + Clock().LongTime(seen.answeredAt.hour, seen.answeredAt.minute, seen.answeredAt.second)
                + " (" + AgeText(age) + " ago)";
    }
    // Fault text is added only for a fault result, and only when FaultTextOf has something to say.
    if (seen.result == ResultFault)
        if (const std::string fault = FaultTextOf(record, u, seen.reply); !fault.empty()) line += ": " + fault;
    if (Poll.Stale(record, u)) line += "; not asked lately";
    return line;
}

std::string TTopModule::EndHint(int record) const
{
    std::string hint;
    for (Unit u : AllUnits) {
        // Disabled units are left out, so an end with no enabled unit gets an empty hint.
        if (!Table[record].Enabled(u)) continue;
        if (!hint.empty()) hint += "\n";
        hint += UnitHint(record, u);
    }
    return hint;
}

bool TTopModule::EndStale(int record, long long nowMs) const
{
    // An inactive end never counts as stale, whatever its units' poll times say.
    if (!Table.EndActive(record)) return false;
    for (Unit u : AllUnits)
        if (Table[record].Enabled(u) && Poll.Stale(record, u, nowMs)) return true;
    return false;
}

void TTopModule::RedrawSummary()
{
    // A stale end keeps its colour; its poll mark says it has not been asked lately.
    const long long now = MsOf(Clock().Now());
    auto paint = [this, now](ui::Panel& icon, ui::Label& mark, int record) {
        const DeviceRecord& rec = Table[record];
        icon.Color = rec.EndColour;
        icon.FontColor = TextColourOn(rec.EndColour);
        icon.Caption = rec.EndId;
        // Only an end whose poll mark is a single space can show the stale mark. Any other mark
        // the poller set takes precedence.
        const bool stale = rec.PollMark == " " && EndStale(record, now);
        // One timestamp per record, so hintWrittenMs_ must hold an entry at index 44 for the fixed
        // records below.
        long long& written = hintWrittenMs_[static_cast<std::size_t>(record)];
        // Building EndHint is skipped unless one of four things holds: the end is the one being
        // polled, its stale state has flipped since the last paint, five seconds have passed, or
        // the clock went backwards. E.g. written 10000, now 14000 keeps the old hint; now 15000
        // rebuilds it.
        if (record == Engine.CurrentDevice || stale != (mark.Caption == StaleMark) || now - written >= 5000
            || now < written) {
            icon.Hint = EndHint(record);
            written = now;
        }
        mark.Caption = stale ? StaleMark : rec.PollMark;
        // Only the stale mark carries a hint. Any other mark clears it.
        mark.Hint = mark.Caption == StaleMark ? "Not asked lately: what the icon shows may be old" : "";
    };
    // Links are numbered from 1 while the icon arrays start at 0. LocalRecord and DistantRecord
    // map each link to its two end records.
    for (int n = 1; n <= LinkCount; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        paint(Local[i], LocLbl[i], LocalRecord(n));
        paint(Distant[i], DistLbl[i], DistantRecord(n));
    }
    // The two switches and their modems sit at the fixed records 41 to 44, outside the link range.
    paint(Switch1, Switch1Lbl, 41);
    paint(Modem42, Modem42Lbl, 42);
    paint(Switch2, Switch2Lbl, 43);
    paint(Modem44, Modem44Lbl, 44);
    // The One Link view shows the same records, so it is recoloured while it is up.
    if (OneLink.Visible) RecolourOneLink();
}

void TTopModule::RecolourOneLink()
{
    // The distant end is taken as the record after the local one, so nothing is drawn unless
    // LinkRecord names a local record.
    if (!IsLocalRecord(Poll.LinkRecord)) return;
    for (bool distant : {false, true}) {
        const DeviceRecord& rec = Table[Poll.LinkRecord + (distant ? 1 : 0)];
        for (Unit u : AllUnits) {
            ui::Panel& l = UnitLabelOf(distant, u);
            l.Color = rec.ColourOf(u);
            l.FontColor = TextColourOn(rec.ColourOf(u));
            const int record = Poll.LinkRecord + (distant ? 1 : 0);
            // A disabled unit keeps its colour but gets no hint.
            l.Hint = rec.Enabled(u) ? UnitHint(record, u) : std::string();
        }
    }
}

void TTopModule::UnitRecoloured()
{
    if (OneLink.Visible) RecolourOneLink();
}

void TTopModule::ShowOneLinkTexts()
{
    const DeviceRecord& local = Table[Poll.LinkRecord];
    const DeviceRecord& distant = Table[Poll.LinkRecord + 1];
    // The title shows the link number, not the record number.
    OneLink.Caption = "Link " + std::to_string(LinkOfRecord(Poll.LinkRecord));
    for (bool far : {false, true}) {
        const DeviceRecord& rec = far ? distant : local;
        for (Unit u : AllUnits) {
            ui::Panel& l = UnitLabelOf(far, u);
            // An enabled unit shows its address after a leading space. A disabled one is blank and
            // greyed out.
            l.Caption = rec.Enabled(u) ? " " + rec.Addr(u) : std::string();
            l.Enabled = rec.Enabled(u);
        }
    }
    LblIDL.Caption = local.EndId;
    LblID.Caption = distant.EndId;
    LblLinkInfo.Caption = local.EndText;
    // The distant end's text is read only for the word "Log"; any other text counts as disabled.
    LblLinkLog.Caption = distant.EndText == "Log" ? "Link Log enabled" : "Link Log disabled";
    // Colours and hints come last, after every caption is set.
    RecolourOneLink();
}

// ---- What the poller shows ----------------------------------------------------------------------

void TTopModule::Timer1Timer()
{
    // The poller's tick comes first, so the alarm counts and watched items refresh against what it
    // has just done.
    Poll.Tick();
    if (Journal) RefreshAlarmCounts();
    RefreshWatched();
}

// A switch screen asked for while the line was busy opens on the first tick that finds it free.
bool TTopModule::TakeLine()
{
    // Zero means no switch screen is waiting.
    if (PendingSwitch == 0) return false;
    if (Poll.LineBusy()) {
        // The box stays up on every busy tick until the line frees.
        KeyPressedBox.Visible = true;
        return false;
    }
    const int sw = PendingSwitch;
    // Cleared before opening, so the next tick finds nothing pending.
    PendingSwitch = 0;
    KeyPressedBox.Visible = false;
    OpenSwitch(sw);
    return true;
}

// While an editor is open the comms dialog and the set-up dialog stay shut: both
// could pull the table or the port from under the edit.
void TTopModule::EnableFrame(bool enable)
{
    BtnIOparam.Enabled = enable;
    BtnSaveSystemSetup.Enabled = enable;
    // The journal stays shut while a link is edited (polling rests meanwhile).
    BtnAlarms.Enabled = enable;
}

void TTopModule::ShowSummary()
{
    OneLink.Visible = false;
    LinkEdit.GroupLinkEdit.Visible = false;
    SummaryBox.Visible = true;
    BtnTogPrint.Enabled = true;
    // Only the distant captions are cleared here.
    for (Unit u : AllUnits) CaptionOf(true, u).Caption.clear();
    RedrawSummary();
}

void TTopModule::ShowOneLink(int, bool endActive)
{
    // Captions are cleared before the texts are written, and the markers are hidden once the view
    // is up.
    ClearCaptions();
    ShowOneLinkTexts();
    SummaryBox.Visible = false;
    OneLink.Visible = true;
    BtnTogPrint.Enabled = false;
    HideMarkers();
    // The link-edit group is hidden only for an active end.
    if (endActive) LinkEdit.GroupLinkEdit.Visible = false;
}

bool TTopModule::EnterEditor(PollState state)
{
    EnableFrame(false);
    // Edit opens the link editor on LinkRecord and hides the summary too. Any other state opens
    // the switch set-up on SwitchNumber, which BtnEditSwClick sets before its request.
    if (state == PollState::Edit) {
        SummaryBox.Visible = false;
        OneLink.Visible = false;
        return LinkEdit.Enter(Poll.LinkRecord);
    }
    OneLink.Visible = false;
    return SwitchConfig.Enter(SwitchNumber);
}

void TTopModule::Communicating(bool shown, const std::string& text)
{
    // An empty text keeps the previous caption and only shows or hides the box.
    if (!text.empty()) LblCommunicating.Caption = text;
    CommBox.Visible = shown;
}

bool TTopModule::OpenDetail(const DetailRequest& request, bool modem)
{
    DetailRequest req = request;
    // The units whose readings are kept over time get the way to them.
    const bool kept = modem || req.kind == DetailKind::Orna;
    // The trend action is added only when a trend viewer is wired in. It captures the address by
    // value, not the request.
    if (ShowTrendFor && kept) req.showTrend = [this, address = req.address] { ShowTrendFor(address); };
    // "Modem 1, Local end" on link 3: "Modem 1 of link 3".
    const int link = LinkOfRecord(req.deviceNumber);
    // The unit name is cut at its first comma; with no comma, find gives npos and the whole name
    // is kept. Records outside a link (link 0 or less) get no "of link" part.
    req.stationNews = NewsFor(req.unitName.substr(0, req.unitName.find(','))
                              + (link > 0 ? " of link " + std::to_string(link) : std::string()));
    // With no factory, or a factory that returns nothing, the operator is told and the poller is
    // never notified of an opened detail.
    std::unique_ptr<ui::Screen> screen = MakeDetailScreen ? MakeDetailScreen(req) : nullptr;
    if (!screen) {
        dialogs_.Message({"Detail screen", std::string("This version of Kestro has no detail screen for the ")
                                               + DetailKindName(req.kind) + (modem ? " modem." : " transceiver."),
                          ui::Buttons::OK, ui::Icon::Information});
        return false;
    }
    // Help topic 5 is for modems and 6 for transceivers. The close handler sets it back to 1.
    HelpTopic = modem ? 5 : 6;
    Poll.DetailOpened(req.kind);
    detail_ = std::move(screen);
    FormVisible = false;
    // When the dialog closes, the screen is released and the main form shown before the poller is
    // told, so the poller resumes with the window back.
    dialogs_.ShowModal(*detail_, [this, modem](ui::ModalResult) {
        detail_.reset();
        FormVisible = true;
        HelpTopic = 1;
        RefreshCaptureCaption();
        Poll.DetailClosed(modem);
    });
    return true;
}

StationNews TTopModule::NewsWhileShown(const std::string& shown, int unacknowledgedAtOpen) const
{
    StationNews news;
    // Past 60 seconds without a full poll, the news is flagged stale.
    const long long age = Poll.NarrowedSeconds();
    news.watched = shown + " shown \u2014 the rest of the station "
        + (Poll.WatchingInBackground() ? "is polled in the background" : "last polled " + AgeText(age) + " ago");
    news.stale = age > 60;
    if (Journal) {
        const int open = Journal->UnacknowledgedCount();
        news.alarms = "Active alarms: " + std::to_string(Journal->ActiveCount()) + ", unacknowledged: " + std::to_string(open);
        // A new alarm is flagged only when the unacknowledged count is above its value when the
        // screen opened, so acknowledging alarms can hide one that arrived meanwhile.
        news.newAlarm = open > unacknowledgedAtOpen;
    }
    return news;
}

std::function<StationNews()> TTopModule::NewsFor(const std::string& shown) const
{
    // The count is taken once, when the screen is being set up; it is 0 without a journal.
    const int atOpen = Journal ? Journal->UnacknowledgedCount() : 0;
    return [this, shown, atOpen] { return NewsWhileShown(shown, atOpen); };
}

void TTopModule::ShowLoggingNotice(bool shown)
{
    // Without a notice screen, both showing and closing do nothing.
    if (!LoggingNotice) return;
    if (shown) dialogs_.ShowModal(*LoggingNotice);
    else LoggingNotice->Close(ui::ModalResult::OK);
}

void TTopModule::AutoLogTimes(bool on, const std::string& text)
{
    ALtimes.Visible = on;
    // The times text is updated only when showing; hiding keeps the old caption.
    if (on) Label107.Caption = text;
}

// ---- Operator requests (taken up by the poller's next tick with the line free) ----------------------

void TTopModule::LocalDblClick(int localRecord) { Poll.Request(PollState::OneLink, localRecord); }

// LinkRecord is set first, because the editor reads it when the request is taken up.
void TTopModule::BtnEditLinkClick(int localRecord)
{
    Poll.LinkRecord = localRecord;
    Poll.Request(PollState::Edit, localRecord);
}

void TTopModule::BtnEnterLeditClick() { Poll.Request(PollState::Edit, Poll.LinkRecord); }

// The summary needs no record, so 0 is passed.
void TTopModule::BtnCloseLinkClick() { Poll.Request(PollState::Summary, 0); }

void TTopModule::BtnEditSwClick(int sw)
{
    // Stored first, for EnterEditor to read once the poller takes up the request.
    SwitchNumber = sw;
    Poll.Request(PollState::ConfSw, 0);
}

void TTopModule::BtnEditRedClick(int sw)
{
    // A switch that is off ignores the click.
    if (!Table.SwitchOn(sw)) return;
    Poll.LinkRecord = RedundantRecord(sw);
    Poll.Request(PollState::Edit, Poll.LinkRecord);
}

void TTopModule::UnitDblClick(bool distant, Unit u)
{
    const int link = Poll.LinkRecord;
    // Ignored unless a link is open and the clicked unit is enabled at that end.
    if (!IsLocalRecord(link) || !Table[link + (distant ? 1 : 0)].Enabled(u)) return;
    const int i = static_cast<int>(u);
    const bool modem = u == Unit::Modem1 || u == Unit::Modem2;
    // Distant units start at index 2 in both name tables, and transceivers are shifted down by 2.
    // E.g. distant Transceiver 2 (value 3) gives 2 + 3 − 2 = 4 − 1 = index 3.
    Poll.UnitName = modem ? ModemUnitNames[(distant ? 2 : 0) + i] : TransceiverUnitNames[(distant ? 2 : 0) + i - 2];
    Poll.Request(modem ? PollState::DetMod : PollState::DetTra, link);
}

void TTopModule::RedundantDblClick(int sw)
{
    const int rec = RedundantRecord(sw);
    // A redundant record is checked only for Modem 1.
    if (!Table[rec].Enabled(Unit::Modem1)) return;
    // The state is entered afresh when the pending state is taken up, once the line is idle.
    Poll.UnitName = sw == 1 ? "Redundant Modem, Switch 1" : "Redundant Modem, Switch 2";
    Poll.LinkRecord = rec;
    Poll.Request(PollState::DetMod, rec);
}

} // namespace kestro
