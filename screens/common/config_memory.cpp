#include "screens/common/config_memory.h"

#include "screens/common/modem_memory.h"

namespace kestro {

void ConfigMemory::Note(const std::string& text, Colour colour)
{
    c_.note.Caption = text;
    c_.note.FontColor = colour;
}

void ConfigMemory::Entry(const ConfigMemoryTexts&)
{
    if (c_.locations.ItemIndex < 0) {
        s_.RequestMode(back);
        s_.Step = Idle;
        return;
    }
    Location = Mid(c_.locations.Text(), 2, 1);
    s_.SendCommand("CST?" + Location);
}

void ConfigMemory::Finish(const ConfigMemoryTexts&, bool pause)
{
    if (pause) {
        s_.Step = ShortPause;
        return;
    }
    s_.RequestMode(back);
    s_.Step = Idle;
}

void ConfigMemory::Steps(const ConfigMemoryTexts& t, bool distant)
{
    const std::string where = Location + t.suffix;
    const int step = s_.Step;
    if (step == 1) {
        const std::string r = s_.ReadReply("CST");
        if (r == replies::CountedOut) return;
        s_.LastReply = r;
        if (IsAnswer(r) || r == replies::NotPermitted) failures_ = 0;
        if (IsAnswer(r)) {
            if (Store) {
                Note("Warning! Location " + Location + " contains data. Overwrite?", Colours::Blue);
                c_.proceed.Caption = t.overwriteCaption;
            } else {
                Note("Config present in memory location " + Location + ". Confirm load.", Colours::Blue);
                c_.proceed.Caption = t.confirmCaption;
            }
            fillPreview_(Mid(r, 2, 150));
            c_.preview.Caption = "Memory location " + Location + " contents";
            c_.preview.Visible = c_.proceed.Visible = c_.cancel.Visible = true;
            s_.Step = Operator;
        } else if (r == replies::NotPermitted) {
            // An empty location: nothing to load, nothing to overwrite.
            if (Store) {
                Note("Storing...", Colours::Blue);
                s_.Step = StoreStep;
            } else {
                Note(t.emptyLoad + where, Colours::Purple);
                s_.Step = ShortPause;
            }
        } else if (++failures_ < MemoryQueryAttempts) {
            if (At(r, 1) != 'T') Note(Range(r, 2, 22), Colours::Red);
            s_.Step = 0; // asked again from the entry
        } else {
            // A query that keeps failing is given up, with the reason.
            Note(Range(r, 2, 22), Colours::Red);
            Finish(t, false);
        }
        s_.ShowTimeoutNotice();
        return;
    }
    if (step == Load) {
        s_.SendCommand("CLD=" + Location);
        WaitCounter = 0;
        return;
    }
    if (step == Load + 1) {
        // Loading takes the unit a while: the reply is looked for only afterwards.
        if (WaitCounter <= (distant ? 75 : 50)) {
            ++WaitCounter;
            if (link_.CaptureOn()) link_.WriteCapture(std::to_string(WaitCounter), "[delay]");
            return;
        }
        const std::string r = s_.ReadReply("CLD");
        if (r == replies::CountedOut) return;
        s_.LastReply = r;
        if (IsAnswer(r)) {
            if (loaded_) loaded_();
            Note(t.loaded + where, Colours::Blue);
            s_.DelayMs = 2500;
            s_.RequestMode(back);
            s_.Step = Idle;
        } else if (r == replies::InvalidArgs) {
            Note("Problem with memory load.", Colours::Red);
            Finish(t, t.loadRefused != nullptr);
        } else if (t.loadRefused && r == replies::NotPermitted) {
            Note(t.loadRefused, Colours::Red);
            Finish(t, true);
        } else {
            // A refusal or silence is reported, never waited for without end.
            Note("Problem with memory load: " + Range(r, 2, 22), Colours::Red);
            Finish(t, t.loadRefused != nullptr);
        }
        return;
    }
    if (step == StoreStep) {
        s_.SendCommand("CST=" + Location);
        return;
    }
    if (step == StoreStep + 1) {
        const std::string r = s_.ReadReply("CST");
        if (r == replies::CountedOut) return;
        s_.LastReply = r;
        if (IsAnswer(r)) Note(t.stored + where, Colours::Blue);
        else if (r == replies::InvalidArgs) Note("Problem with memory store", Colours::Red);
        else if (t.storeRefused && r == replies::NotPermitted) Note(t.storeRefused, Colours::Red);
        else Note(Range(r, 2, 22), Colours::Red);
        s_.Step = ShortPause;
        return;
    }
    if (step >= ShortPause && step < ShortPause + t.shortPause) {
        if (++s_.Step == ShortPause + t.shortPause) {
            s_.RequestMode(back);
            s_.Step = Idle;
        }
    }
}

void ConfigMemory::Start(bool store)
{
    Store = store;
    failures_ = 0;
}

void ConfigMemory::Proceed()
{
    if (s_.Step != Operator) return;
    c_.preview.Visible = c_.proceed.Visible = c_.cancel.Visible = false;
    if (Store) {
        Note("Storing...", Colours::Blue);
        s_.Step = StoreStep;
    } else {
        Note("Loading...", Colours::Blue);
        s_.Step = Load;
    }
}

void ConfigMemory::Cancel()
{
    c_.preview.Visible = c_.proceed.Visible = c_.cancel.Visible = false;
    s_.RequestMode(back);
}

} // namespace kestro
