/*
 * Drives the memory load and store mode of a StepScreen. Press requests "LOADSTMEM", and Entry
 * sends the location's query, or the model's first query. Steps then reads replies, sends "CLD="
 * with its counted wait or "CST=", and pauses briefly before returning to "UTILITIES". Entry and
 * Steps set the model pointer that Proceed and the answer handlers read. counter_ serves both the
 * load wait and the pause hold.
 */
#include "screens/common/config_memory.h"

namespace kestro {

void ConfigMemory::Note(const std::string& text, Colour colour)
{
    c_.note.Caption = text;
    c_.note.FontColor = colour;
}

void ConfigMemory::HidePreview()
{
    // The preview group and both buttons are hidden together.
    c_.preview.Visible = c_.proceed.Visible = c_.cancel.Visible = false;
    if (c_.firstPreview) c_.firstPreview->Visible = false;
}

void ConfigMemory::Back()
{
    s_.RequestMode("UTILITIES");
    // Step idle matches none of the model's working steps.
    s_.Step = m_->steps.idle;
}

void ConfigMemory::Finish(bool pause)
{
    if (pause) s_.Step = m_->steps.pause;
    else Back();
}

void ConfigMemory::Press(bool store)
{
    // The digit is the location text's second character, since locations read " 0" to " 9". When
    // AskFirst returns true nothing more happens now; the lambda it is given calls Press(true)
    // again.
    if (store && c_.locations.ItemIndex >= 0 &&
        s_.AskFirst("CST=" + Mid(c_.locations.Text(), 2, 1), c_.store, [this] { Press(true); }))
        return;
    if (hooks_.clearNotes) hooks_.clearNotes();
    Store = store;
    // Each press gets the model's full number of query attempts.
    failures_ = 0;
    s_.RequestMode("LOADSTMEM");
}

void ConfigMemory::Entry(const ConfigMemoryModel& model)
{
    m_ = &model;
    // With no location chosen there is nothing to ask, so the view goes straight back.
    if (c_.locations.ItemIndex < 0) {
        Back();
        return;
    }
    if (hooks_.clearNotes) hooks_.clearNotes();
    Location = Mid(c_.locations.Text(), 2, 1);
    if (model.preQuery) {
        // The query text with the digit after it. For example, "CST?" and "4" send "CST?4".
        s_.SendCommand(model.preQuery + Location);
        s_.Step = model.steps.preReply;
    } else {
        s_.SendCommand(model.query + Location);
        s_.Step = model.steps.queryReply;
    }
}

void ConfigMemory::QueryAnswer(const std::string& r)
{
    const MemorySteps& n = m_->steps;
    s_.LastReply = r;
    if (IsAnswer(r)) {
        failures_ = 0;
        if (Store) {
            Note("Warning! Location " + Location + " contains data. Overwrite?", Colours::Blue);
            c_.proceed.Caption = m_->overwriteCaption;
        } else {
            Note("Config present in memory location " + Location + ". Confirm load.", Colours::Blue);
            c_.proceed.Caption = m_->confirmCaption;
        }
        // The preview reads previewLength characters from the answer's second character, leaving
        // out the "=".
        hooks_.fillPreview(Mid(r, 2, m_->previewLength));
        c_.preview.Caption = "Memory location " + Location + m_->previewTail;
        c_.preview.Visible = c_.proceed.Visible = c_.cancel.Visible = true;
        s_.Step = n.operatorWait;
    } else if (r == replies::NotPermitted) {
        // An empty location: nothing to load, nothing to overwrite.
        failures_ = 0;
        if (Store) {
            Note("Storing...", Colours::Blue);
            s_.Step = n.store;
        } else {
            Note(m_->emptyLoad + Location + m_->suffix, Colours::Purple);
            s_.Step = n.pause;
        }
    } else if (++failures_ < m_->queryAttempts) {
        Note(Range(r, 2, 22), Colours::Red);
        s_.Step = 0; // asked again from the entry
    } else {
        // A query that keeps failing is given up, with the reason.
        Note(Range(r, 2, 22), Colours::Red);
        Back();
    }
    // Shown after every outcome of the query, including a give-up.
    s_.ShowTimeoutNotice();
}

void ConfigMemory::LoadAnswer(const std::string& r)
{
    s_.LastReply = r;
    if (IsAnswer(r)) {
        if (hooks_.loaded) hooks_.loaded();
        Note(m_->loaded + Location + m_->suffix, Colours::Blue);
        // Two and a half seconds pass before the next send after a successful load.
        s_.DelayMs = 2500;
        Back();
        return;
    }
    // A model that names a refusal pauses on it; otherwise the view comes back at once.
    const bool pause = m_->loadRefused != nullptr;
    if (r == replies::InvalidArgs) Note("Problem with memory load.", Colours::Red);
    else if (pause && r == replies::NotPermitted) Note(m_->loadRefused, Colours::Red);
    // A refusal or silence is reported, never waited for without end.
    else Note("Problem with memory load: " + Range(r, 2, 22), Colours::Red);
    // A model with its own refusal text pauses; otherwise the view returns at once.
    Finish(pause);
}

void ConfigMemory::Steps(const ConfigMemoryModel& model, bool distant)
{
    m_ = &model;
    const MemorySteps& n = model.steps;
    const int step = s_.Step;
    if (model.preQuery && step == n.preReply) {
        // The mnemonic is the query's first three characters, for example "CST" from "CST?".
        const std::string r = s_.ReadReply(std::string(model.preQuery, 3));
        // The step is kept, so the next tick reads again.
        if (r == replies::CountedOut) return;
        if (hooks_.firstAnswer) hooks_.firstAnswer(r);
        s_.Step = n.querySend;
        return;
    }
    if (model.preQuery && step == n.querySend) {
        s_.SendCommand(model.query + Location);
        s_.Step = n.queryReply;
        return;
    }
    if (step == n.queryReply) {
        const std::string r = s_.ReadReply(std::string(model.query, 3));
        if (r != replies::CountedOut) QueryAnswer(r);
        return;
    }
    if (step == n.load) {
        s_.SendCommand("CLD=" + Location);
        s_.Step = n.loadWait;
        counter_ = 0;
        waitKept_ = false;
        return;
    }
    if (step == n.loadWait) {
        // Loading takes the unit a while: the reply is looked for only afterwards.
        // The answer is awaited through the wait, up to the step that reads it,
        // so a close meanwhile waits for it and the load is recorded as the unit
        // answered; once the wait is over the answer's time is what it would have been.
        if (s_.WaitingMs < 2 * s_.Timer2.Interval) {
            // The answer's time is held at two timer intervals during the wait, and waitKept_
            // remembers this so the reading step can undo it.
            s_.WaitingMs = 2 * s_.Timer2.Interval;
            waitKept_ = true;
        }
        // The count runs from 0 to the wait inclusive. With loadWait 50, ticks count 1 to 51, and
        // the next tick goes on to the reply.
        if (counter_ <= (distant ? model.distantLoadWait : model.loadWait)) {
            ++counter_;
            if (link_.CaptureOn()) link_.WriteCapture(std::to_string(counter_), "[delay]");
            return;
        }
        // When the reply has its own step, it is read next tick; with the default equal steps,
        // control falls through and reads it now.
        if (n.loadReply != n.loadWait) {
            s_.Step = n.loadReply;
            return;
        }
    }
    if (step == n.loadReply) {
        // WaitingMs is cleared only if the wait raised it.
        if (waitKept_) s_.WaitingMs = 0;
        waitKept_ = false;
        const std::string r = s_.ReadReply("CLD");
        if (r != replies::CountedOut) LoadAnswer(r);
        return;
    }
    if (step == n.store) {
        s_.SendCommand("CST=" + Location);
        s_.Step = n.storeReply;
        return;
    }
    if (step == n.storeReply) {
        const std::string r = s_.ReadReply("CST");
        if (r == replies::CountedOut) return;
        s_.LastReply = r;
        if (IsAnswer(r)) Note(model.stored + Location + model.suffix, Colours::Blue);
        else if (r == replies::InvalidArgs) Note("Problem with memory store", Colours::Red);
        else if (model.storeRefused && r == replies::NotPermitted) Note(model.storeRefused, Colours::Red);
        else Note(Range(r, 2, 22), Colours::Red);
        // Every store outcome, answer or failure, ends in the short pause.
        s_.Step = n.pause;
        return;
    }
    // The short pause, counted in steps of its own or on one step.
    if (n.pauseHold == 0 && step >= n.pause && step < n.pause + model.shortPause) {
        if (++s_.Step == n.pause + model.shortPause) Back();
    } else if (n.pauseHold != 0 && step == n.pause) {
        // Here the step jumps to pauseHold, and counter_ counts shortPause ticks there before
        // going back.
        counter_ = 0;
        s_.Step = n.pauseHold;
    } else if (n.pauseHold != 0 && step == n.pauseHold && ++counter_ >= model.shortPause) {
        Back();
    }
}

void ConfigMemory::Proceed()
{
    // This acts only while the preview is up at the memory mode's operator wait.
    if (s_.StateName != "LOADSTMEM" || s_.Step != m_->steps.operatorWait || !c_.proceed.Visible) return;
    // Only a load is asked about here; a store was asked about in Press.
    if (!Store && s_.AskFirst("CLD=" + Location, c_.proceed, [this] { Proceed(); })) return;
    HidePreview();
    Note(Store ? "Storing..." : "Loading...", Colours::Blue);
    // The chosen step sends its command on the next tick.
    s_.Step = Store ? m_->steps.store : m_->steps.load;
}

void ConfigMemory::Cancel()
{
    HidePreview();
    if (hooks_.clearNotes) hooks_.clearNotes();
    // Unlike Back, the step is left as it is.
    s_.RequestMode("UTILITIES");
}

} // namespace kestro
