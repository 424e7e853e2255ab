#include "tests/monkey/monkey.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <random>
#include <sstream>

#include "sim/station.h"
#include "support/clock.h"
#include "tests/common/scripted_dialogs.h"

namespace kestro::monkey {
namespace {

const char* FateName(Fate f)
{
    switch (f) {
    case Fate::Accept: return "accepts";
    case Fate::Refuse: return "refuses";
    case Fate::Silent: return "stays silent";
    case Fate::SlowAccept: return "accepts slowly";
    case Fate::SlowRefuse: return "refuses slowly";
    }
    return "";
}

std::string Quoted(const std::string& s)
{
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') { out += '\\'; out += static_cast<char>(c); }
        else if (c < 32 || c > 126) { char b[8]; std::snprintf(b, sizeof b, "\\x%02x", c); out += b; }
        else out += static_cast<char>(c);
    }
    return out + "\"";
}

// A failure found by an invariant.
struct Broken {
    int invariant;
    std::string message;
};

// The link to the simulated station, in-process: each command is answered at
// once, late or never, as the running action's fate says; it watches the line
// for two commands at once and for settings the operator did not ask for.
// Known faults named in KESTRO_MONKEY_CHECK ("K3,N1") are checked even in a tolerant run.
bool Checked(const std::string& id)
{
    static const std::string ids = [] {
        const char* e = std::getenv("KESTRO_MONKEY_CHECK");
        return "," + std::string(e ? e : "") + ",";
    }();
    return ids.find("," + id + ",") != std::string::npos;
}

bool Trace()
{
    static const bool on = std::getenv("KESTRO_MONKEY_TRACE") != nullptr;
    return on;
}

class StationLink : public ILink {
public:
    StationLink(sim::Station& station, const ModelSpec& model, bool strict)
        : station_(station), model_(model), strict_(strict) {}

    Fate fate = Fate::Accept;
    long tick = 0;
    std::vector<Broken> broken;
    std::vector<std::string> sent;
    bool unanswered = false; // a query went unanswered since the flag was cleared (the unit was out of reach)

    // What the operator's changes allow to go out: one setting for each change not yet
    // sent (any of its mnemonics), newest last.
    struct Asked {
        std::set<std::string> mnemonics;
        std::string code;      // the wire code of the item chosen ("" = not checked)
        std::string codeMnemonic;
        double typed = NAN;    // the number typed, when it is in range and sent as typed
        std::string typedMnemonic;
        int decimals = 0;
        std::string action;
        std::string control; // the control the operator changed
    };
    std::vector<Asked> asked;
    int yesCredits = 0;
    std::string lastAction;

    void SendString(const std::string& line) override
    {
        rx_.clear();
        sent.push_back(line);
        CheckOneAtATime(line);
        CheckVocabulary(line);
        const bool setting = line.size() >= 10 && line[9] == '=';
        const std::string control = setting ? CheckAsked(line) : std::string();

        // The unit's answer, whatever becomes of it.
        Fate f = setting ? fate : Fate::Accept;
        if (setting && model_.unasked.count(line.substr(6, 3))) f = Fate::Accept;
        awaiting_ = true;
        sentTick_ = tick;
        if (f == Fate::Silent) {
            pending_.reset();
            return;
        }
        std::string reply;
        if (f == Fate::Refuse || f == Fate::SlowRefuse) {
            reply = ">" + line.substr(1, 4) + "/" + line.substr(6, 3) + "*\r\n";
        } else {
            const Expectation before = setting && !control.empty() ? model_.decoder.Decode(station_, model_.address) : Expectation{};
            const auto r = station_.Exchange(line);
            if (!before.empty()) CheckOnlyAsked(line, control, before);
            const auto at = r.bytes.find('>');
            if (at == std::string::npos) {
                if (!setting) unanswered = true;
                pending_.reset();
                return;
            }
            reply = r.bytes.substr(at);
        }
        const bool slow = f == Fate::SlowAccept || f == Fate::SlowRefuse;
        pending_ = Pending{reply, tick + (slow ? std::max(2, model_.timeoutTicks / 2) : 0)};
        if (!slow) Deliver();
    }
    const std::string& RxText() const override { return rx_; }
    bool CaptureOn() const override { return false; }
    void WriteCapture(const std::string&, const std::string&) override {}
    void ToggleCaptureFile(const std::string&) override {}

    // Before each tick: a late answer arrives when its time has come.
    void Advance()
    {
        ++tick;
        if (pending_ && tick >= pending_->due) Deliver();
    }
    bool AnswerOnTheWay() const { return pending_.has_value(); }

private:
    struct Pending {
        std::string reply;
        long due;
    };
    sim::Station& station_;
    const ModelSpec& model_;
    bool strict_;
    std::string rx_;
    std::optional<Pending> pending_;
    bool awaiting_ = false;
    long sentTick_ = 0;

    void Deliver()
    {
        rx_ = pending_->reply;
        pending_.reset();
        awaiting_ = false;
    }

    void CheckOneAtATime(const std::string& line)
    {
        if (!awaiting_) return;
        // The last command is still owed an answer: it is on its way, or the unit is
        // silent and its time-out has not yet run out.
        if (pending_ || tick - sentTick_ < model_.timeoutTicks - 1) {
            std::string previous = sent.size() >= 2 ? sent[sent.size() - 2] : "";
            broken.push_back({1, Quoted(line) + " went out " + std::to_string(tick - sentTick_) +
                                     " ticks after " + Quoted(previous) + ", whose answer was still awaited"});
        }
    }

    bool Tolerated(const std::string& mnemonic) const
    {
        if (strict_) return false;
        for (const auto& k : model_.known)
            if (!k.mnemonic.empty() && k.mnemonic == mnemonic && !Checked(k.id)) return true;
        return false;
    }

    void CheckVocabulary(const std::string& line)
    {
        static const std::regex frame(R"(<(\d{4})/([A-Z]{3})([?=])(.*))");
        std::smatch m;
        if (!std::regex_match(line, m, frame) || m[1] != model_.address) {
            broken.push_back({4, "malformed command " + Quoted(line)});
            return;
        }
        const std::string mnemonic = m[2], value = m[4];
        if (Tolerated(mnemonic)) return;
        if (m[3] == "?") {
            if (!model_.queries.count(mnemonic) || !(value.empty() || std::regex_match(value, std::regex(R"(\d)"))))
                broken.push_back({4, "query not in the model's vocabulary: " + Quoted(line)});
            return;
        }
        auto it = model_.settings.find(mnemonic);
        if (it == model_.settings.end()) {
            broken.push_back({4, "setting not in the model's vocabulary: " + Quoted(line)});
        } else if (!std::regex_match(value, std::regex(it->second))) {
            broken.push_back({4, "badly formed setting " + Quoted(line) + " (value should match " + it->second + ")"});
        }
    }

    // A setting the unit took changes what the operator changed, and what the model
    // changes with it, and nothing else.
    void CheckOnlyAsked(const std::string& line, const std::string& control, const Expectation& before)
    {
        const Expectation after = model_.decoder.Decode(station_, model_.address);
        const std::string mnemonic = line.substr(6, 3);
        std::set<std::string> may;
        for (std::size_t from = 0; from <= control.size();) {
            const std::size_t comma = std::min(control.find(',', from), control.size());
            may.insert(control.substr(from, comma - from));
            from = comma + 1;
        }
        if (auto it = model_.sideEffects.find(mnemonic); it != model_.sideEffects.end()) may.insert(it->second.begin(), it->second.end());
        std::map<std::string, std::string> was;
        for (const auto& e : before) was[e.control] = e.value;
        for (const auto& e : after) {
            auto it = was.find(e.control);
            if (it == was.end() || it->second == e.value || may.count(e.control)) continue;
            const std::string& c = e.control;
            if (c.find(':') != std::string::npos && may.count(c.substr(0, c.find(':')))) continue;
            broken.push_back({4, Quoted(line) + " also changed " + c + " from " + Quoted(it->second) + " to " +
                                     Quoted(e.value) + ", which the operator did not change (" + lastAction + ")"});
            return;
        }
    }

    std::string CheckAsked(const std::string& line)
    {
        const std::string mnemonic = line.substr(6, 3), value = line.substr(10);
        if (model_.unasked.count(mnemonic) || model_.unasked.count(mnemonic + "=" + value) || Tolerated(mnemonic)) return {};
        // Changes go out in the order they were asked for; a change the screen did not
        // take (its entry refused, or the same value again) leaves an entry that a
        // later change of the same setting may pass over.
        auto fits = [&](const Asked& e) {
            if (!e.code.empty() && mnemonic == e.codeMnemonic && value.size() == e.code.size() && value != e.code)
                return false;
            if (!std::isnan(e.typed) && mnemonic == e.typedMnemonic) {
                bool ok = false;
                const double v = Number(value, &ok);
                if (ok && std::fabs(v - e.typed) > 0.5 * std::pow(10.0, -e.decimals) + 1e-9) return false;
            }
            return true;
        };
        auto it = std::find_if(asked.begin(), asked.end(),
                               [&](const Asked& a) { return a.mnemonics.count(mnemonic) > 0 && fits(a); });
        if (it == asked.end()) {
            auto any = std::find_if(asked.begin(), asked.end(), [&](const Asked& a) { return a.mnemonics.count(mnemonic) > 0; });
            if (any == asked.end())
                broken.push_back({4, Quoted(line) + " changes the unit though the operator asked for no such change (last: " +
                                         lastAction + ")"});
            else if (!any->code.empty())
                broken.push_back({4, Quoted(line) + " for the item whose code is " + any->code + " (" + any->action + ")"});
            else
                broken.push_back({4, Quoted(line) + " for the typed value " + std::to_string(any->typed) + " (" +
                                         any->action + ")"});
            return {};
        }
        // Changes that were not sent (the same value again) leave entries behind: any of
        // the operator's changes of this setting may be the one that went out.
        std::string control = it->control;
        for (const auto& a : asked)
            if (a.mnemonics.count(mnemonic) && a.control != it->control) control += "," + a.control;
        asked.erase(it);
        if (model_.site.distantEnd && !model_.atOnce.count(mnemonic)) {
            if (yesCredits <= 0)
                broken.push_back({4, Quoted(line) + " sent to a distant unit without the operator's Yes (last: " +
                                         lastAction + ")"});
            else --yesCredits;
        }
        return control;
    }
};

const std::vector<std::string> kHostile = {
    "abc", "", " ", "-", ".", "nan", "inf", "1e308", "-1e308", "0x10", "7O", "12,5", "--5", "+", "1.2.3",
    "%s%n%x", "<1100/TFQ=070.0000", "\r\n", "99999999999999999999999", "\xc3\x84\xc3\x96", std::string(300, 'A'),
    "-0", "1e-400", "0.00000000001", "9.99999999", "2147483648", "-2147483649",
};

class Run {
public:
    Run(const ModelSpec& model, bool strict) : model_(model), strict_(strict)
    {
        clock_.now = {2024, 3, 14, 10, 0, 0, 0};
        station_ = std::make_unique<sim::Station>(sim::Station::Default());
        link_ = std::make_unique<StationLink>(*station_, model_, strict);
        dialogs_.answerAtOnce = false;
        screen_ = model_.make(*link_, dialogs_, model_.address, model_.site);
        for (const auto& p : screen_->Layout()) parent_[p.control] = p.parent;
        screen_->FormActivate();
        // The opening reads run until the views can be chosen.
        for (int i = 0; i < 40 * model_.timeoutTicks && !screen_->BtnConfig.Enabled; ++i) Tick();
        if (!screen_->BtnConfig.Enabled) failure = Broken{3, "the screen did not finish opening"};
    }
    ~Run()
    {
        screen_.reset();
    }

    std::optional<Broken> failure;
    long actionsRun = 0;

    // Runs one action; false when the sequence is over (closed or broken).
    bool Do(const Action& a)
    {
        if (Trace()) std::fprintf(stderr, "[%s] %s | mode %s step %d view %s\n", model_.name.c_str(), a.Describe().c_str(),
                                  screen_->StateName.c_str(), screen_->Step, view_.c_str());
        if (failure || closed_) return false;
        ++actionsRun;
        link_->fate = a.fate;
        if (dialogs_.MessageOpen() != (a.kind == Action::Answer)) {
            // While a question is up only an answer can be given; without one nothing is answered.
            if (a.kind != Action::Wait && a.kind != Action::Close) return Check();
        }
        switch (a.kind) {
        case Action::Type: DoType(a); break;
        case Action::Choose: DoChoose(a); break;
        case Action::Toggle: DoToggle(a); break;
        case Action::Timeslot: DoTimeslot(a); break;
        case Action::View: DoView(a); break;
        case Action::Answer:
            if (!dialogs_.MessageOpen()) break;
            link_->lastAction = a.Describe();
            // Yes lets one change go to a distant unit; No withdraws the newest change.
            if (a.index == 1) ++link_->yesCredits;
            else if (!link_->asked.empty()) link_->asked.pop_back();
            dialogs_.answers = {a.index == 1 ? ui::Answer::Yes : ui::Answer::No};
            dialogs_.AnswerNext();
            break;
        case Action::Wait: Ticks(a.ticks); break;
        case Action::Close: return DoClose();
        }
        if (a.shortPress) Ticks(a.ticks);
        else {
            // The operator takes a moment over each action.
            Ticks(2);
            Settle(Bound());
        }
        return Check();
    }

    bool QuestionOpen() const { return dialogs_.MessageOpen(); }
    const StepScreen& Screen() const { return *screen_; }
    bool Actionable(const ui::Control& c) const
    {
        if (!c.Visible || !c.Enabled) return false;
        if (c.kind == ui::Kind::Edit && static_cast<const ui::Edit&>(c).ReadOnly) return false;
        return Shown(c.Name);
    }
    bool InConfig(const std::string& name) const
    {
        for (std::string p = Parent(name); !p.empty(); p = Parent(p))
            if (p == model_.configPanel) return true;
        return false;
    }
    const std::string& View() const { return view_; }

private:
    const ModelSpec& model_;
    bool strict_;
    FakeClock clock_;
    ScopedClock useClock_{clock_};
    std::unique_ptr<sim::Station> station_;
    std::unique_ptr<StationLink> link_;
    test::ScriptedDialogs dialogs_;
    std::unique_ptr<StepScreen> screen_;
    std::map<std::string, std::string> parent_;
    std::map<std::string, std::set<std::string>> failedEntries_; // box -> the refused texts it may still hold
    std::string view_ = "BtnStatus";
    bool closed_ = false;
    long ticks_ = 0;


    std::string Parent(const std::string& name) const
    {
        auto it = parent_.find(name);
        return it == parent_.end() ? std::string() : it->second;
    }
    bool Shown(const std::string& name) const
    {
        for (std::string p = name; !p.empty(); p = Parent(p)) {
            const ui::Control* c = screen_->Find(p);
            if (c && !c->Visible && !(p != name && model_.swapBoxes.count(p))) return false;
        }
        return true;
    }
    ui::Control* Find(const std::string& name) const { return screen_->Find(name); }

    int Bound() const
    {
        // A change's answer or time-out, the pause after a refusal, and a whole re-read
        // of up to fifteen commands, each of which may itself time out.
        return model_.timeoutTicks * 17 + 60;
    }

    void Tick()
    {
        link_->Advance();
        screen_->Timer2Timer();
        if (++ticks_ % 2 == 0 && screen_->TimerModalBox.Enabled) screen_->TimerModalBoxTimer();
        clock_.Advance(50);
        // Plain messages are read and closed at once; a question waits for the operator.
        while (dialogs_.MessageOpen() && dialogs_.messages.back().buttons != ui::Buttons::YesNo) dialogs_.AnswerNext();
    }
    void Ticks(int n)
    {
        for (int i = 0; i < n && !dialogs_.MessageOpen() && !screen_->CloseRequested; ++i) Tick();
    }

    bool Settled() const
    {
        const auto& s = *screen_;
        if (dialogs_.MessageOpen()) return true; // the operator's turn
        if (s.StepRequest != 0 || !s.PendingState.empty() || s.ConfirmPending || s.TimerModalBox.Enabled) return false;
        if (link_->AnswerOnTheWay()) return false;
        if (view_ == "BtnConfig") return model_.configIdle(s);
        return true;
    }
    void Settle(int bound)
    {
        int n = 0;
        while (!Settled() && n < bound && !screen_->CloseRequested) {
            Tick();
            ++n;
        }
        if (!Settled() && !failure) {
            const auto& s = *screen_;
            failure = Broken{3, "the screen did not settle within " + std::to_string(bound) + " ticks: mode " +
                                    s.StateName + ", step " + std::to_string(s.Step) + (s.Busy ? ", a reply awaited" : "") +
                                    (s.StepRequest ? ", step " + std::to_string(s.StepRequest) + " requested" : "") +
                                    (s.PendingState.empty() ? "" : ", mode " + s.PendingState + " requested") +
                                    (s.ConfirmPending ? ", a question armed" : "")};
        }
    }

    void Enter(ui::Control& c)
    {
        const std::string p = Parent(c.Name);
        if (auto* g = Find(p); g && g->OnEnter) Act(g->OnEnter);
        Act(c.OnEnter);
    }
    void Leave(ui::Control& c)
    {
        if (c.OnExit) c.OnExit();
        const std::string p = Parent(c.Name);
        if (auto* g = Find(p); g && g->OnExit) g->OnExit();
    }
    void Act(const ui::Handler& h)
    {
        screen_->OperatorAction();
        if (h) h();
    }
    void Asked(const Action& a, const std::string& control, int allowance)
    {
        link_->lastAction = a.Describe();
        StationLink::Asked entry;
        entry.action = a.Describe();
        entry.control = control;
        if (const Field* f = model_.decoder.FieldOf(control)) entry.mnemonics.insert(f->mnemonic);
        if (auto it = model_.sends.find(control); it != model_.sends.end())
            entry.mnemonics.insert(it->second.begin(), it->second.end());
        for (int i = 0; i < allowance; ++i) link_->asked.push_back(entry);
    }

    void DoType(const Action& a)
    {
        auto* c = Find(a.control);
        if (!c || (c->kind != ui::Kind::Edit && c->kind != ui::Kind::SpinEdit) || !Actionable(*c)) return;
        auto& box = static_cast<ui::Edit&>(*c);
        Asked(a, a.control, 1);
        const Field* f = model_.decoder.FieldOf(a.control);
        auto r = model_.edits.find(a.control);
        bool ok = false;
        const double v = Number(a.text, &ok);
        if (f && r != model_.edits.end() && ok && !r->second.text && !r->second.corrected && f->mnemonic != "APP") {
            double typed = r->second.magnitude ? std::fabs(v) : v;
            if (r->second.whole) typed = std::trunc(typed);
            const double lo = r->second.magnitude ? 0 : r->second.lo, hi = r->second.magnitude ? 20 : r->second.hi;
            if (typed >= lo && typed <= hi) {
                link_->asked.back().typed = typed;
                link_->asked.back().typedMnemonic = f->mnemonic;
                link_->asked.back().decimals = r->second.decimals;
            }
        }
        const std::size_t before = link_->sent.size();
        Enter(box);
        box.Text = a.text;
        if (box.OnChange) box.OnChange();
        Leave(box);
        // A refused entry stays in its box, red, until it is corrected; one refused
        // while another change's question is pending is marked red all the same.
        if (box.Text == a.text && link_->sent.size() == before &&
            (!screen_->ConfirmPending || box.Color == Colours::Red) && screen_->Label54.Caption.rfind("ERROR", 0) == 0)
            failedEntries_[a.control].insert(a.text);
    }
    void DoChoose(const Action& a)
    {
        auto* c = Find(a.control);
        if (!c || c->kind != ui::Kind::ComboBox || !Actionable(*c)) return;
        auto& list = static_cast<ui::ComboBox&>(*c);
        if (list.Items.empty()) return;
        const int index = a.index % static_cast<int>(list.Items.size());
        Asked(a, a.control, 1);
        if (const Field* f = model_.decoder.FieldOf(a.control); f && f->kind == Field::List)
            for (const auto& [code, text] : f->items)
                if (text == list.Items[static_cast<std::size_t>(index)]) {
                    link_->asked.back().code = code;
                    link_->asked.back().codeMnemonic = f->mnemonic;
                }
        Enter(list);
        list.ItemIndex = index;
        Act(list.OnChange);
        Leave(list);
    }
    void DoToggle(const Action& a)
    {
        auto* c = Find(a.control);
        if (!c || c->kind != ui::Kind::CheckBox || !Actionable(*c)) return;
        auto& box = static_cast<ui::CheckBox&>(*c);
        Asked(a, a.control, 1);
        Enter(box);
        box.Checked = !box.Checked;
        Act(box.OnClick);
        Leave(box);
    }
    void DoTimeslot(const Action& a)
    {
        auto* grid = static_cast<ui::Grid*>(Find(a.control));
        auto* dni = Find("BtnDNI");
        if (!grid || !dni) return;
        Act(dni->OnClick);
        if (!Actionable(*grid) || grid->ColCount == 0) return;
        Asked(a, "BtnSendDNI", 4);
        grid->Col = a.index % grid->ColCount;
        const bool drop = a.control == "GridDrop";
        auto* step = Find(drop ? (a.steps > 0 ? "BtnDup" : "BtnDdn") : (a.steps > 0 ? "BtnIup" : "BtnIdn"));
        for (int i = 0; step && i < std::abs(a.steps); ++i) Act(step->OnClick);
        if (auto* send = Find("BtnSendDNI"); send && Actionable(*send)) Act(send->OnClick);
    }
    void DoView(const Action& a)
    {
        ui::Control* b = a.control == "BtnStatus" ? &screen_->BtnStatus
                         : a.control == "BtnConfig" ? &screen_->BtnConfig
                                                    : Find(a.control);
        if (!b || !b->Visible || !b->Enabled) return;
        link_->lastAction = a.Describe();
        view_ = a.control;

        link_->unanswered = false;
        Act(b->OnClick);
    }
    bool DoClose()
    {
        if (dialogs_.MessageOpen()) {
            dialogs_.answers = {ui::Answer::No};
            dialogs_.AnswerNext();
            if (!link_->asked.empty()) link_->asked.pop_back();
        }
        link_->lastAction = "Close";
        Act(screen_->BtnCloseDetail.OnClick);
        // One time-out of the command in flight: a test-mode change is given three seconds.
        const int timeout = screen_->LastMnemonic == "TST" ? std::max(model_.timeoutTicks, 60) : model_.timeoutTicks;
        for (int i = 0; i < timeout + 4 && !screen_->CloseRequested; ++i) Tick();
        if (!screen_->CloseRequested && !failure)
            failure = Broken{3, "Close did not complete within one time-out: mode " + screen_->StateName + ", step " +
                                    std::to_string(screen_->Step) + (screen_->Busy ? ", a reply awaited" : "")};
        closed_ = true;
        Check();
        return false;
    }

    bool Check()
    {
        if (!failure && !link_->broken.empty()) failure = link_->broken.front();
        if (failure) return false;
        if (view_ == "BtnConfig" && Settled() && !dialogs_.MessageOpen() && !closed_) CheckShown();
        return !failure;
    }

    // Every configuration control shows what the unit holds.
    void CheckShown()
    {
        const auto& s = *screen_;
        if (!s.ConfigVisible() || link_->unanswered) return;
        const Expectation expected = model_.decoder.Decode(*station_, model_.address);
        if (Trace()) std::fprintf(stderr, "   check %zu values\n", expected.size());
        for (const auto& e : expected) {
            std::string shown;
            const auto colon = e.control.find(':');
            if (colon != std::string::npos) {
                auto* g = static_cast<ui::Grid*>(Find(e.control.substr(0, colon)));
                const int col = std::stoi(e.control.substr(colon + 1));
                if (!g || !Shown(g->Name) || col >= g->ColCount || g->RowCount < 2) continue;
                shown = g->Cell(col, 1);
            } else {
                const ui::Control* c = Find(e.control);
                if (!c || !Shown(e.control) || !InConfig(e.control)) continue;
                switch (c->kind) {
                case ui::Kind::Edit:
                case ui::Kind::SpinEdit: shown = static_cast<const ui::Edit*>(c)->Text; break;
                case ui::Kind::ComboBox: shown = static_cast<const ui::ComboBox*>(c)->Text(); break;
                case ui::Kind::CheckBox: shown = static_cast<const ui::CheckBox*>(c)->Checked ? "1" : "0"; break;
                default: continue;
                }
                if (auto f = failedEntries_.find(e.control); f != failedEntries_.end() && f->second.count(shown)) continue;
            }
            // Blanks at the end of a text are not seen in its box.
            auto trimmed = [](std::string t) { return t.erase(t.find_last_not_of(' ') + 1); };
            if (shown == e.value || (e.control.find("ID") != std::string::npos && trimmed(shown) == trimmed(e.value))) continue;
            bool exempt = false;
            for (const auto& x : model_.exemptions)
                if (x.control == e.control && x.when(s, expected)) exempt = true;
            if (!strict_) {
                for (const auto& k : model_.known) {
                    if (Checked(k.id)) continue;
                    if (k.control == e.control || (k.control.size() > 1 && k.control.back() == '*' &&
                                                   e.control.rfind(k.control.substr(0, k.control.size() - 1), 0) == 0))
                        exempt = true;
                }
            }
            if (exempt) continue;
            failure = Broken{2, e.control + " shows " + Quoted(shown) + " but the unit holds " + Quoted(e.value)};
            return;
        }
    }
};

} // namespace

std::string Action::Describe() const
{
    std::ostringstream o;
    switch (kind) {
    case Type: o << "type " << Quoted(text) << " into " << control; break;
    case Choose: o << "choose item " << index << " of " << control; break;
    case Toggle: o << "tick " << control; break;
    case Timeslot: o << "step " << control << " column " << index << " by " << steps << ", Configure D+I"; break;
    case View: o << "click " << control; break;
    case Answer: o << "answer " << (index == 1 ? "Yes" : "No"); break;
    case Wait: o << "wait " << ticks << " ticks"; break;
    case Close: o << "close"; break;
    }
    if (kind == Type || kind == Choose || kind == Toggle || kind == Timeslot || kind == Answer)
        if (fate != Fate::Accept) o << " (the unit " << FateName(fate) << ")";
    if (shortPress) o << " (short press: " << ticks << " ticks to the next action)";
    return o.str();
}

std::string Describe(const std::vector<Action>& actions)
{
    std::string out;
    int i = 0;
    for (const auto& a : actions) out += "  " + std::to_string(++i) + ". " + a.Describe() + "\n";
    return out;
}

namespace {

Fate RandomFate(std::mt19937_64& rng)
{
    const int r = std::uniform_int_distribution<int>(0, 99)(rng);
    if (r < 62) return Fate::Accept;
    if (r < 77) return Fate::Refuse;
    if (r < 87) return Fate::Silent;
    if (r < 93) return Fate::SlowAccept;
    return Fate::SlowRefuse;
}

std::string Format(double v, int decimals)
{
    char b[64];
    std::snprintf(b, sizeof b, "%.*f", decimals, v);
    return b;
}

std::string RandomText(std::mt19937_64& rng, const EditRange& r, const std::string& current)
{
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    if (r.text) {
        static const std::string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 )(*+-.,abcxyz";
        std::string t;
        const int n = pick(4) == 0 ? 30 + pick(20) : 1 + pick(20);
        for (int i = 0; i < n; ++i) t += chars[static_cast<std::size_t>(pick(static_cast<int>(chars.size())))];
        if (pick(8) == 0) return kHostile[static_cast<std::size_t>(pick(static_cast<int>(kHostile.size())))];
        return t;
    }
    const int kind = pick(20);
    if (kind < 11) { // valid
        double v = std::uniform_real_distribution<double>(r.lo, r.hi)(rng);
        if (pick(5) == 0) v = pick(2) ? r.lo : r.hi;
        const double scale = std::pow(10.0, r.decimals);
        v = std::round(v * scale) / scale;
        v = std::clamp(v, r.lo, r.hi);
        std::string t = Format(v, pick(3) == 0 ? 0 : r.decimals);
        if (pick(3) == 0 ? false : Number(t) < r.lo || Number(t) > r.hi) t = Format(v, r.decimals);
        return t;
    }
    if (kind < 13) return current; // the same value again
    if (kind < 16) { // out of range
        const double span = std::max(1.0, r.hi - r.lo);
        const double v = pick(2) ? r.lo - std::uniform_real_distribution<double>(0.1, span)(rng)
                                 : r.hi + std::uniform_real_distribution<double>(0.1, span)(rng);
        return Format(v, r.decimals);
    }
    if (kind < 18) return std::vector<std::string>{"abc", "7O", "12,5", "x1"}[static_cast<std::size_t>(pick(4))];
    return kHostile[static_cast<std::size_t>(pick(static_cast<int>(kHostile.size())))];
}

// The next action, chosen from what the operator can reach now.
Action NextAction(std::mt19937_64& rng, const ModelSpec& model, const Run& run)
{
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, std::max(1, n) - 1)(rng); };
    Action a;
    a.fate = RandomFate(rng);
    if (run.QuestionOpen()) {
        a.kind = Action::Answer;
        a.index = pick(10) < 6 ? 1 : 0;
        if (pick(6) == 0) { // a short press on a view while the question is about to open is tried elsewhere
            a.shortPress = false;
        }
        return a;
    }
    const auto& s = run.Screen();
    std::vector<const ui::Control*> edits, lists, boxes;
    for (const auto* c : s.Controls()) {
        if (!run.InConfig(c->Name) || !run.Actionable(*c)) continue;
        if ((c->kind == ui::Kind::Edit || c->kind == ui::Kind::SpinEdit) && model.edits.count(c->Name)) edits.push_back(c);
        else if (c->kind == ui::Kind::ComboBox) lists.push_back(c);
        else if (c->kind == ui::Kind::CheckBox) boxes.push_back(c);
    }
    const int r = pick(100);
    const bool config = run.View() == "BtnConfig" && s.ConfigVisible();
    // Now and then the operator goes on before the screen has answered a change.
    const bool hurry = pick(6) == 0;
    auto hurried = [&](Action x) {
        if (hurry) {
            x.shortPress = true;
            x.ticks = pick(3);
        }
        return x;
    };
    if (config && r < 30 && !edits.empty()) {
        const auto* c = edits[static_cast<std::size_t>(pick(static_cast<int>(edits.size())))];
        a.kind = Action::Type;
        a.control = c->Name;
        a.text = RandomText(rng, model.edits.at(c->Name), static_cast<const ui::Edit*>(c)->Text);
        return hurried(a);
    }
    if (config && r < 58 && !lists.empty()) {
        const auto* c = lists[static_cast<std::size_t>(pick(static_cast<int>(lists.size())))];
        a.kind = Action::Choose;
        a.control = c->Name;
        a.index = pick(static_cast<int>(static_cast<const ui::ComboBox*>(c)->Items.size()));
        return hurried(a);
    }
    if (config && r < 68 && !boxes.empty()) {
        a.kind = Action::Toggle;
        a.control = boxes[static_cast<std::size_t>(pick(static_cast<int>(boxes.size())))]->Name;
        return hurried(a);
    }
    if (config && r < 74 && model.dropAndInsert) {
        a.kind = Action::Timeslot;
        a.control = pick(2) ? "GridDrop" : "GridInsert";
        a.index = pick(24);
        a.steps = pick(2) ? 1 + pick(3) : -(1 + pick(3));
        return a;
    }
    if (r < 96 || !config) {
        a.kind = Action::View;
        // The configuration view most often: it is where the changes are made.
        a.control = pick(3) ? "BtnConfig" : model.views[static_cast<std::size_t>(pick(static_cast<int>(model.views.size())))];
        if (pick(4) == 0) {
            a.shortPress = true;
            a.ticks = pick(3);
        }
        return a;
    }
    a.kind = Action::Wait;
    a.ticks = 1 + pick(40);
    return a;
}

Outcome Finish(Run& run, std::vector<Action> actions)
{
    Outcome o;
    o.actions = std::move(actions);
    o.actionsRun = run.actionsRun;
    if (run.failure) {
        o.failed = true;
        o.invariant = run.failure->invariant;
        o.message = run.failure->message;
    }
    return o;
}

} // namespace

Outcome RunSeed(const ModelSpec& model, std::uint64_t seed, int length, bool strict)
{
    std::mt19937_64 rng(seed * 0x9E3779B97F4A7C15ull + std::hash<std::string>{}(model.name));
    Run run(model, strict);
    std::vector<Action> actions;
    if (!run.failure) {
        // Start where the changes are made.
        Action first;
        first.kind = Action::View;
        first.control = "BtnConfig";
        actions.push_back(first);
        bool going = run.Do(first);
        for (int i = 1; going && i < length; ++i) {
            actions.push_back(NextAction(rng, model, run));
            going = run.Do(actions.back());
        }
        if (going) {
            Action close;
            close.kind = Action::Close;
            actions.push_back(close);
            run.Do(close);
        }
    }
    return Finish(run, std::move(actions));
}

Outcome Replay(const ModelSpec& model, const std::vector<Action>& actions, bool strict)
{
    Run run(model, strict);
    for (const auto& a : actions)
        if (!run.Do(a)) break;
    if (!run.failure && (actions.empty() || actions.back().kind != Action::Close)) {
        Action close;
        close.kind = Action::Close;
        run.Do(close);
    }
    return Finish(run, actions);
}

std::vector<Action> Shrink(const ModelSpec& model, const std::vector<Action>& actions, int invariant, bool strict,
                           int budget)
{
    std::vector<Action> best = actions;
    // Only the actions up to the failure matter.
    auto fails = [&](const std::vector<Action>& list) {
        if (budget-- <= 0) return false;
        const Outcome o = Replay(model, list, strict);
        return o.failed && o.invariant == invariant;
    };
    if (!best.empty() && best.back().kind == Action::Close && fails({best.begin(), best.end() - 1})) best.pop_back();
    // Remove chunks, halving their size, then single actions, until nothing more goes.
    for (std::size_t chunk = std::max<std::size_t>(1, best.size() / 2); chunk >= 1 && budget > 0; chunk /= 2) {
        bool removed = true;
        while (removed && budget > 0) {
            removed = false;
            for (std::size_t at = 0; at < best.size() && budget > 0;) {
                std::vector<Action> trial = best;
                trial.erase(trial.begin() + static_cast<long>(at),
                            trial.begin() + static_cast<long>(std::min(best.size(), at + chunk)));
                if (!trial.empty() && fails(trial)) {
                    best = trial;
                    removed = true;
                } else {
                    at += chunk;
                }
            }
        }
        if (chunk == 1) break;
    }
    // Short presses and fates made plain where that still shows it.
    for (auto& a : best) {
        if (budget <= 0) break;
        if (a.fate != Fate::Accept) {
            Action keep = a;
            a.fate = Fate::Accept;
            if (!fails(best)) a = keep;
        }
    }
    return best;
}

} // namespace kestro::monkey
