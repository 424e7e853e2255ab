#include "tests/monkey/monkey.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <random>
#include <sstream>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "sim/station.h"
#include "support/change_record.h"
#include "support/clock.h"
#include "tests/common/scripted_dialogs.h"
#include "ui/qt/binder.h"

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
    std::string id = {}; // the open fault it shows, when it is one (OpenFaults)
};

std::string Trim(std::string t)
{
    t.erase(0, t.find_first_not_of(' '));
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
}
std::string Lower(std::string t)
{
    for (auto& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
}
// The first number in a text ("-5.0 dBm", "64.5000 MHz"), NAN when there is none.
double FirstNumber(const std::string& text)
{
    std::string t; // "- 10.0" is read as -10
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == ' ' && !t.empty() && (t.back() == '-' || t.back() == '+'))) t += text[i];
    // "+/- 26 kHz" is read as 26: the first place a number can be read from.
    for (auto at = t.find_first_of("+-0123456789."); at != std::string::npos; at = t.find_first_of("+-0123456789.", at + 1)) {
        char* end = nullptr;
        const double v = std::strtod(t.c_str() + at, &end);
        if (end != t.c_str() + at) return v;
    }
    return NAN;
}
// The one field a setting changes, or nullptr when it changes several or none.
const Field* OnlyField(const ModelSpec& m, const std::string& mnemonic)
{
    const Field* only = nullptr;
    for (const auto& f : m.decoder.fields) {
        if (f.mnemonic != mnemonic) continue;
        if (only && only->control != f.control) return nullptr;
        only = &f;
    }
    return only;
}
// Whether words shown to the operator ("64.5000 MHz", "Rate 3/4") name a setting's
// wire value; nothing is said for a field whose words cannot be told from its wire value.
std::optional<bool> Names(const Field& f, const std::string& wire, const std::string& words)
{
    const std::string t = Lower(Trim(words));
    switch (f.kind) {
    case Field::List:
        for (const auto& [code, item] : f.items)
            if (code == wire) {
                // An item without words (the 710's last test mode) can only be named by its code.
                if (Trim(item).empty()) return t.empty() || t == Lower(wire);
                return Lower(Trim(item)) == t;
            }
        return std::nullopt;
    case Field::Text: return Lower(Trim(wire)) == t || (t.size() >= 20 && Lower(Trim(wire)).rfind(t, 0) == 0);
    case Field::Check: return std::nullopt;
    default: {
        bool ok = false;
        const double w = Number(wire, &ok);
        if (!ok) return std::nullopt;
        const double x = FirstNumber(t);
        return !std::isnan(x) && std::fabs(std::fabs(w) - std::fabs(x)) <= 0.5 * std::pow(10.0, -f.decimals) + 1e-6;
    }
    }
}
// Whether a record's old value is the value a control showed for what the unit held.
std::optional<bool> SameHeld(const Field& f, const std::string& shown, const std::string& words)
{
    switch (f.kind) {
    case Field::List: return Lower(Trim(shown)) == Lower(Trim(words));
    case Field::Text: {
        const std::string a = Lower(Trim(shown)), b = Lower(Trim(words));
        return a == b || (b.size() >= 20 && a.rfind(b, 0) == 0) || (a.size() >= 20 && b.rfind(a, 0) == 0);
    }
    case Field::Check: return std::nullopt;
    default: {
        const double a = FirstNumber(shown), b = FirstNumber(words);
        if (std::isnan(a)) return std::nullopt;
        return !std::isnan(b) && std::fabs(a - b) <= 0.5 * std::pow(10.0, -f.decimals) + 1e-6;
    }
    }
}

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
        if (Trace()) std::fprintf(stderr, "   sent %s\n", line.c_str());
        CheckOneAtATime(line, false);
        lastLine_ = line;
        CheckVocabulary(line);
        const bool setting = line.size() >= 10 && line[9] == '=';
        const std::string control = setting ? CheckAsked(line) : std::string();
        if (setting) CheckQuestion(line);

        // The unit's answer, whatever becomes of it.
        Fate f = setting ? fate : Fate::Accept;
        if (setting && model_.unasked.count(line.substr(6, 3))) f = Fate::Accept;
        awaiting_ = true;
        sentTick_ = tick;
        const bool recorded = setting;
        if (recorded)
            outgoing.push_back({line.substr(6), model_.decoder.Decode(station_, model_.address), ChangeResult::NoAnswer, 0,
                                lastAction,
                                // What the screen sends of its own accord need not be recorded.
                                !model_.unasked.count(line.substr(6, 3)) && !model_.unasked.count(line.substr(6))});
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
        if (recorded) outgoing.back().result = reply.size() > 9 && reply[9] == '=' ? ChangeResult::Accepted : ChangeResult::Refused;
        const bool slow = f == Fate::SlowAccept || f == Fate::SlowRefuse;
        pending_ = Pending{reply, tick + (slow ? std::max(2, model_.timeoutTicks / 2) : 0), false};
        if (!slow) Deliver();
    }

    // The rest of the station, watched in the screen's gaps: one unit on the same line
    // that answers a few ticks late, or not at all, and holds each tick until then.
    bool Gap(bool mayStart)
    {
        if (mayStart) lastOffer = tick;
        if (bgAwaiting_) {
            if (bgReplied_ || tick - bgSent_ >= model_.timeoutTicks) {
                bgAwaiting_ = false;
                SetCommandOutstanding(false); // the background's command is over: the line is free
                if (bgReplied_) rx_.clear();
                if (!bgReplied_ && !pending_) awaiting_ = false;
            }
            return true; // the tick that reads the reply is the background's too
        }
        // The background's own care: it never sends while the screen's command is owed an answer.
        if (!mayStart || pending_ || (awaiting_ && tick - sentTick_ < model_.timeoutTicks)) return false;
        // Like the program's own watch, it takes its turn from the line's arbiter, so that
        // every sender of the program sees the line taken while its answer is awaited.
        if (CommandOutstanding()) return false;
        if (std::uniform_int_distribution<int>(0, 1)(bgRng_) != 0) return false; // its share of the line
        const std::string line = "<" + BackgroundAddress() + "/FLT?";
        if (Trace()) std::fprintf(stderr, "   background %s\n", line.c_str());
        CheckOneAtATime(line, true);
        lastLine_ = line;
        awaiting_ = true;
        sentTick_ = tick;
        bgAwaiting_ = true;
        bgReplied_ = false;
        bgSent_ = tick;
        SetCommandOutstanding(true);
        ++backgroundQueries;
        if (std::uniform_int_distribution<int>(0, 9)(bgRng_) == 0) return true; // the unit is out of reach
        const auto r = station_.Exchange(line);
        const auto at = r.bytes.find('>');
        if (at != std::string::npos)
            pending_ = Pending{r.bytes.substr(at), tick + 2 + std::uniform_int_distribution<int>(0, 8)(bgRng_), true};
        return true;
    }
    long lastOffer = 0;
    long backgroundQueries = 0;

    // The record of changes: every setting that left, what the unit held before it,
    // the unit's answer, and how many records name it.
    struct Outgoing {
        std::string command; // "TFQ=064.5000"
        Expectation before;
        ChangeResult result;
        int records;
        std::string action;
        bool required;
    };
    std::vector<Outgoing> outgoing;
    std::string question;  // the words of the change the last question asked about, once answered Yes
    bool questionOut = false;

    void Recorded(const ChangeRecord& c)
    {
        auto it = std::find_if(outgoing.begin(), outgoing.end(),
                               [&](const Outgoing& o) { return o.command == c.command && o.records == 0; });
        if (it == outgoing.end()) {
            const bool twice = std::any_of(outgoing.begin(), outgoing.end(), [&](const Outgoing& o) { return o.command == c.command; });
            Break(5, "the change record \"" + ChangeWords(c) + "\" (" + Quoted(c.command) + ") " +
                         (twice ? "is a second record of one command" : "names a command that never went out"),
                  twice ? "ChangeRecordedTwice" : "RecordOfAChangeNotSent");
            return;
        }
        ++it->records;
        const std::string mnemonic = c.command.substr(0, 3), value = c.command.size() > 4 ? c.command.substr(4) : "";
        const std::string words = "\"" + ChangeWords(c) + "\" for " + Quoted(c.command) + " (" + it->action + ")";
        if (c.result != it->result) {
            Break(5, "the record " + words + " says " + ChangeResultText(c.result) + "; the unit's answer was " +
                         ChangeResultText(it->result), "RecordWrongResult");
            return;
        }
        const bool config = std::any_of(model_.decoder.fields.begin(), model_.decoder.fields.end(),
                                         [&](const Field& f) { return f.mnemonic == mnemonic; });
        if (!config) return;
        const Field* f = OnlyField(model_, mnemonic);
        std::string held;
        if (f)
            for (const auto& e : it->before)
                if (e.control == f->control) held = e.value;
        // An identifier the unit held blank has no old words to give.
        const bool heldBlank = f && f->kind != Field::List && held.find_first_not_of(' ') == std::string::npos;
        if (c.from.empty() && !heldBlank) {
            Break(5, "the record " + words + " has no old value though the screen read it", "RecordWithoutOldValue");
            return;
        }
        if (!f) return;
        if (auto named = Names(*f, value, c.to); named && !*named) {
            Break(5, "the record " + words + " does not name the value that went out", "RecordNamesAnotherValue");
            return;
        }
        if (auto same = SameHeld(*f, held, c.from); same && !*same)
            Break(5, "the record " + words + " gives the old value as \"" + c.from + "\"; the unit held " + Quoted(held),
                  "RecordOldValueNotHeld");
    }
    // Once the screen is at rest every setting that went out has its record; closing
    // leaves none without one.
    void CheckRecorded(bool closing)
    {
        for (auto& o : outgoing)
            if (o.records == 0 && o.required) {
                o.required = false; // said once
                Break(5, Quoted(o.command) + " went out (" + o.action + ") and has no change record" +
                             (closing ? " after the screen closed" : " once the screen settled"),
                      closing ? "ChangeUnrecordedAtClose" : "ChangeNotRecorded");
                return;
            }
    }

    void Break(int invariant, const std::string& message, const std::string& id = "")
    {
        if (!id.empty() && !strict_ && !Checked(id)) {
            const auto& open = OpenFaults();
            if (std::any_of(open.begin(), open.end(), [&](const OpenFault& f) { return f.id == id; })) {
                ++tolerated[id];
                return;
            }
        }
        broken.push_back({invariant, message, id});
    }
    std::map<std::string, long> tolerated;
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
        bool background;
    };
    sim::Station& station_;
    const ModelSpec& model_;
    bool strict_;
    std::string rx_;
    std::optional<Pending> pending_;
    bool awaiting_ = false;
    long sentTick_ = 0;
    std::string lastLine_;
    bool bgAwaiting_ = false, bgReplied_ = false;
    long bgSent_ = 0;
    std::mt19937 bgRng_{7};

    std::string BackgroundAddress() const { return model_.address == "1000" ? "1200" : "1000"; }

    void Deliver()
    {
        rx_ = pending_->reply;
        if (pending_->background) bgReplied_ = true;
        pending_.reset();
        awaiting_ = false;
    }

    void CheckOneAtATime(const std::string& line, bool background)
    {
        if (!awaiting_) return;
        // The last command is still owed an answer: it is on its way, or the unit is
        // silent and its time-out has not yet run out.
        if (pending_ || tick - sentTick_ < model_.timeoutTicks - 1) {
            const bool screenPastBackground = !background && bgAwaiting_;
            Break(1, Quoted(line) + " went out " + std::to_string(tick - sentTick_) + " ticks after " + Quoted(lastLine_) +
                         (screenPastBackground ? " (the background's query)" : "") + ", whose answer was still awaited (" +
                         lastAction + ")",
                  screenPastBackground && questionAnswered ? "ConfirmedChangePastTheLine" : "");
        }
    }
public:
    bool questionAnswered = false; // the last operator action answered a question
private:

    // The question the operator said Yes to names the value that goes out.
    void CheckQuestion(const std::string& line)
    {
        if (!questionOut) return;
        questionOut = false;
        const std::string mnemonic = line.substr(6, 3), value = line.substr(10);
        const Field* f = OnlyField(model_, mnemonic);
        if (!f) return;
        std::string q = question;
        if (auto nl = q.rfind('\n'); nl != std::string::npos) q = q.substr(nl + 1);
        // The warning that follows the value, whole or cut short with the question.
        if (auto warn = q.find(". Comms may"); warn != std::string::npos) q.erase(warn);
        if (!q.empty() && q.back() == '?') q.pop_back();
        if (q.rfind("Change ", 0) == 0) q = q.substr(7);
        ChangeRecord named = ChangeFromQuestion(q);
        // "to- 10.0 dBm": the words after " to", however they are spaced.
        if (named.to.empty())
            if (auto to = q.find(" to"); to != std::string::npos) named.to = q.substr(to + 3);
        if (auto ok = Names(*f, value, named.to); ok && !*ok)
            Break(6, "the question \"" + question + "\" was answered Yes and " + Quoted(line) + " went out (" + lastAction + ")",
                  "QuestionNamesAnotherValue");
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
            Break(4, "malformed command " + Quoted(line));
            return;
        }
        const std::string mnemonic = m[2], value = m[4];
        if (Tolerated(mnemonic)) return;
        if (m[3] == "?") {
            if (!model_.queries.count(mnemonic) || !(value.empty() || std::regex_match(value, std::regex(R"(\d)"))))
                Break(4, "query not in the model's vocabulary: " + Quoted(line));
            return;
        }
        auto it = model_.settings.find(mnemonic);
        if (it == model_.settings.end()) {
            Break(4, "setting not in the model's vocabulary: " + Quoted(line));
        } else if (!std::regex_match(value, std::regex(it->second))) {
            Break(4, "badly formed setting " + Quoted(line) + " (value should match " + it->second + ")");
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
            Break(4, Quoted(line) + " also changed " + c + " from " + Quoted(it->second) + " to " +
                                     Quoted(e.value) + ", which the operator did not change (" + lastAction + ")");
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
            // The value the unit already holds, sent again: leaving a box the focus passed
            // through, or an entry equal to the unit's value.
            if (const Field* f = OnlyField(model_, mnemonic)) {
                for (const auto& e : model_.decoder.Decode(station_, model_.address))
                    if (e.control == f->control && Names(*f, value, e.value).value_or(false)) {
                        Break(4, Quoted(line) + " sends the value the unit already holds, " + Quoted(e.value) +
                                     ", though the operator changed nothing there (last: " + lastAction + ")",
                              "UnchangedValueSent");
                        return {};
                    }
            }
            auto any = std::find_if(asked.begin(), asked.end(), [&](const Asked& a) { return a.mnemonics.count(mnemonic) > 0; });
            std::string held;
            if (const Field* f = OnlyField(model_, mnemonic))
                for (const auto& e : model_.decoder.Decode(station_, model_.address))
                    if (e.control == f->control) held = ", the unit holding " + Quoted(e.value);
            if (any == asked.end())
                Break(4, Quoted(line) + held + " changes the unit though the operator asked for no such change (last: " +
                                         lastAction + ")");
            else if (!any->code.empty())
                Break(4, Quoted(line) + " for the item whose code is " + any->code + " (" + any->action + ")");
            else
                Break(4, Quoted(line) + " for the typed value " + std::to_string(any->typed) + " (" +
                                         any->action + ")");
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
                Break(4, Quoted(line) + " sent to a distant unit without the operator's Yes (last: " +
                                         lastAction + ")");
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
        UnitSite site = model_.site;
        site.confirmEveryChange = model_.confirmEvery;
        site.changeMade = [this](const ChangeRecord& c) { link_->Recorded(c); };
        if (model_.keepWatching) site.lineGap = [this](bool mayStart) { return link_->Gap(mayStart); };
        screen_ = model_.make(*link_, dialogs_, model_.address, site);
        for (const auto& p : screen_->Layout()) parent_[p.control] = p.parent;
        // The operator meets the screen as real widgets: the binder's focus rules decide
        // when a box is entered and left. The screen's timers are run here, on the fake
        // clock, not by the widgets' own.
        root_ = std::make_unique<QWidget>();
        binder_ = new ui::qt::Binder(*screen_, root_.get());
        for (auto* t : root_->findChildren<QTimer*>()) QObject::disconnect(t, &QTimer::timeout, nullptr, nullptr);
        root_->show();
        QApplication::setActiveWindow(root_.get());
        screen_->FormActivate();
        ui::qt::Binder::PushAll();
        // The opening reads run until the views can be chosen.
        for (int i = 0; i < 40 * model_.timeoutTicks && !screen_->BtnConfig.Enabled; ++i) Tick();
        if (!screen_->BtnConfig.Enabled) failure = Broken{3, "the screen did not finish opening"};
    }
    ~Run()
    {
        binder_->Detach();
        root_.reset();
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
            if (a.index == 1) {
                ++link_->yesCredits;
                link_->question = dialogs_.messages.back().text;
                link_->questionOut = true;
            } else {
                WithdrawNewestAsked();
            }
            dialogs_.answers = {a.index == 1 ? ui::Answer::Yes : ui::Answer::No};
            link_->questionAnswered = true;
            dialogs_.AnswerNext();
            link_->questionAnswered = false;
            Flush();
            break;
        case Action::Wait:
            // The operator may leave a question up a while: the screen keeps ticking.
            if (dialogs_.MessageOpen())
                for (int i = 0; i < a.ticks && !screen_->CloseRequested; ++i) Tick();
            else Ticks(a.ticks);
            break;
        case Action::Tab:
            link_->lastAction = a.Describe();
            for (int i = 0; i < std::max(1, a.index); ++i) Key(Qt::Key_Tab);
            break;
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

    // No withdraws the newest change made, not an entry still being typed (its box
    // not yet left), which Close may yet send.
    void WithdrawNewestAsked()
    {
        auto& asked = link_->asked;
        for (auto it = asked.rbegin(); it != asked.rend(); ++it)
            if (!TypingInBox() || it->control != typed_->control) {
                asked.erase(std::next(it).base());
                break;
            }
    }
    bool QuestionOpen() const { return dialogs_.MessageOpen(); }
    const std::map<std::string, long>& Tolerated() const { return link_->tolerated; }
    bool TypingInBox() const { return typed_ && !typed_->left; }
    const StepScreen& Screen() const { return *screen_; }
    // Shown and enabled: the mouse can put the focus there, read-only or not.
    bool Reachable(const ui::Control& c) const { return c.Visible && c.Enabled && Shown(c.Name); }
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
    std::unique_ptr<QWidget> root_;
    ui::qt::Binder* binder_ = nullptr; // owned by root_
    // The last entry typed, until it is sent, asked about, refused or found held.
    struct Typed {
        std::string control, text;
        std::size_t sentAt = 0, questionsAt = 0;
        bool left = false;
        std::string action;
        bool busyBefore = false; // the screen's busy note was on show when it was typed
        bool toldBusy = false;   // the busy note came up after it was typed
    };
    std::optional<Typed> typed_;
    std::map<std::string, std::set<std::string>> typedTexts_; // every text typed into each box
    long idleTicks_ = 0; // ticks the screen has rested without lending the line
    std::size_t questionsSeen_ = 0;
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
        Flush();
        // Plain messages are read and closed at once; a question waits for the operator.
        while (dialogs_.MessageOpen() && dialogs_.messages.back().buttons != ui::Buttons::YesNo) {
            dialogs_.AnswerNext();
            Flush();
        }
        WatchLending();
    }
    void Ticks(int n)
    {
        for (int i = 0; i < n && !dialogs_.MessageOpen() && !screen_->CloseRequested; ++i) Tick();
    }
    // The widgets catch up with the logic and the binder's queued moves of the focus run.
    void Flush()
    {
        ui::qt::Binder::PushAll();
        QCoreApplication::sendPostedEvents();
        ui::qt::Binder::PushAll();
        WatchBusyNote();
    }
    bool BusyNoteShown() const
    {
        const auto& e = screen_->Editing();
        return !e.busyNote.empty() && screen_->Label54.Caption == e.busyNote && screen_->Label54.FontColor == e.busyColour;
    }
    void WatchBusyNote()
    {
        if (typed_ && !typed_->busyBefore && BusyNoteShown()) typed_->toldBusy = true;
    }
    // With the station watched, a screen at rest lends the line: the background is
    // offered a gap at least every second and a half.
    void WatchLending()
    {
        if (!model_.keepWatching || screen_->CloseRequested) return;
        const bool resting = Settled() && !dialogs_.MessageOpen() && !screen_->Busy;
        idleTicks_ = resting && link_->lastOffer != link_->tick ? idleTicks_ + 1 : 0;
        if (idleTicks_ == 30)
            link_->Break(8, "the screen rested for 30 ticks (mode " + screen_->StateName + ", step " +
                                std::to_string(screen_->Step) + ") and never lent the line to the rest of the station" +
                                (screen_->ReRead ? " (its full re-read never ended)" : ""),
                         screen_->ReRead ? "ReReadNeverEnds" : "IdleScreenKeepsTheLine");
    }

    bool Settled() const
    {
        const auto& s = *screen_;
        if (dialogs_.MessageOpen()) return true; // the operator's turn
        if (s.StepRequest != 0 || !s.PendingState.empty() || s.ConfirmPending || s.TimerModalBox.Enabled) return false;
        if (s.RequestWaiting() || s.SendArmed()) return false; // a change goes out before the view asked for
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

    QWidget* W(const std::string& name) const { return binder_->widget(name); }
    // A click on a widget: the focus moves there first (leaving the box it was in), as
    // the mouse gives it; a widget that already has it is not entered again.
    void Focus(QWidget* w)
    {
        if (w && QApplication::focusWidget() != w) w->setFocus(Qt::MouseFocusReason);
        Flush();
        // A refused entry takes the focus back: it is marked as the failed entry it is.
        if (typed_ && !typed_->left && w && w != W(typed_->control) && QApplication::focusWidget() == W(typed_->control))
            failedEntries_[typed_->control].insert(typed_->text);
        NoteLeft();
    }
    void Key(int key)
    {
        QWidget* w = QApplication::focusWidget();
        if (!w) return;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        if (QApplication::focusWidget() == w) QApplication::sendEvent(w, &release);
        Flush();
    }
    void Press(const std::string& name)
    {
        auto* b = qobject_cast<QPushButton*>(W(name));
        if (!b || !b->isVisible() || !b->isEnabled()) return;
        Focus(b);
        b->click();
        Flush();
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
        if (!c || (c->kind != ui::Kind::Edit && c->kind != ui::Kind::SpinEdit) || !Reachable(*c)) return;
        auto& box = static_cast<ui::Edit&>(*c);
        if (box.ReadOnly) { // a click into a box that cannot be typed into
            Focus(W(a.control));
            return;
        }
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
        auto* le = qobject_cast<QLineEdit*>(W(a.control));
        if (!le) return;
        Focus(le);
        // The click that gave it the focus left another box, whose change may have
        // locked the panel: a read-only box takes no keys.
        if (QApplication::focusWidget() != le || le->isReadOnly() || box.ReadOnly) {
            link_->asked.pop_back();
            return;
        }
        le->setText(QString::fromLatin1(a.text.data(), static_cast<qsizetype>(a.text.size())));
        emit le->textEdited(le->text());
        Flush();
        typed_ = Typed{a.control, box.Text, link_->sent.size(), dialogs_.messages.size(), false, a.Describe()};
        typed_->busyBefore = BusyNoteShown();
        typedTexts_[a.control].insert(box.Text);
        if (a.steps == 0) Key(Qt::Key_Tab);
        else if (a.steps == 1) Key(Qt::Key_Return);
        NoteLeft();
    }
    // Once the focus has left the typed box: a refused entry stays in its box, red,
    // until it is corrected; one refused while another change's question is pending is
    // marked red all the same.
    void NoteLeft()
    {
        if (!typed_ || typed_->left) return;
        QWidget* w = W(typed_->control);
        if (w && QApplication::focusWidget() == w) return;
        typed_->left = true;
        auto* c = Find(typed_->control);
        if (!c) return;
        const auto& box = static_cast<const ui::Edit&>(*c);
        if (box.Text == typed_->text && link_->sent.size() == typed_->sentAt &&
            (!screen_->ConfirmPending || box.Color == Colours::Red) && screen_->Label54.Caption.rfind("ERROR", 0) == 0)
            failedEntries_[typed_->control].insert(typed_->text);
    }
    // A typed entry the box has left is sent, asked about, refused with a word, or
    // already what the unit holds: it is never dropped without a word.
    void CheckTypedKept()
    {
        if (!typed_ || !typed_->left) return;
        const Typed t = *typed_;
        typed_.reset();
        const Field* f = model_.decoder.FieldOf(t.control);
        if (!f) return;
        for (std::size_t i = t.sentAt; i < link_->sent.size(); ++i)
            if (link_->sent[i].size() > 9 && link_->sent[i][9] == '=') return;
        if (dialogs_.messages.size() > t.questionsAt) return;
        if (failedEntries_.count(t.control) && failedEntries_[t.control].count(t.text)) return;
        const auto* c = Find(t.control);
        if (c && static_cast<const ui::Edit*>(c)->Color == Colours::Red) return;
        if (screen_->Label54.Caption.rfind("ERROR", 0) == 0) return;
        // Refused because another change or the configuration's read is under way: the
        // message line says so in red ("Please wait until ...") and the box shows the unit again.
        if (screen_->Label54.Caption.rfind("Please wait until", 0) == 0 && screen_->Label54.FontColor == Colours::Red) return;
        // The screen's own word for a change not taken now, seen once the entry was made
        // (the next action of the operator's may have cleared it since).
        if (t.toldBusy) return;
        const Expectation held = model_.decoder.Decode(*station_, model_.address);
        for (const auto& e : held)
            if (e.control == t.control) {
                if (auto same = SameHeld(*f, e.value, t.text); !same || *same) return;
                auto r = model_.edits.find(t.control);
                bool ok = false;
                const double v = Number(t.text, &ok);
                // Not a number, or beyond the box's range: a refusal says so on the message line.
                if (r != model_.edits.end() && !r->second.text && (!ok || v < (r->second.magnitude ? -20 : r->second.lo) ||
                                                                   v > r->second.hi))
                    return;
                link_->Break(7, Quoted(t.text) + " typed into " + t.control + " (" + t.action + ") was neither sent, asked about nor refused; the unit holds " +
                                    Quoted(e.value) + " (mode " + screen_->StateName + ", step " + std::to_string(screen_->Step) +
                                    ", the message line " + Quoted(screen_->Label54.Caption) + ")",
                             "TypedChangeDropped");
                return;
            }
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
        auto* cb = qobject_cast<QComboBox*>(W(a.control));
        if (!cb) return;
        // The list keeps the focus after a choice: a second choice there enters nothing.
        Focus(cb);
        cb->setCurrentIndex(index);
        emit cb->activated(index);
        Flush();
    }
    void DoToggle(const Action& a)
    {
        auto* c = Find(a.control);
        if (!c || c->kind != ui::Kind::CheckBox || !Actionable(*c)) return;
        auto& box = static_cast<ui::CheckBox&>(*c);
        Asked(a, a.control, 1);
        (void)box;
        auto* cb = qobject_cast<QCheckBox*>(W(a.control));
        if (!cb) return;
        Focus(cb);
        cb->click();
        Flush();
    }
    void DoTimeslot(const Action& a)
    {
        auto* grid = static_cast<ui::Grid*>(Find(a.control));
        auto* dni = Find("BtnDNI");
        if (!grid || !dni) return;
        Press("BtnDNI");
        if (!Actionable(*grid) || grid->ColCount == 0) return;
        Asked(a, "BtnSendDNI", 4);
        grid->Col = a.index % grid->ColCount;
        Flush();
        const bool drop = a.control == "GridDrop";
        const std::string step = drop ? (a.steps > 0 ? "BtnDup" : "BtnDdn") : (a.steps > 0 ? "BtnIup" : "BtnIdn");
        for (int i = 0; i < std::abs(a.steps); ++i) Press(step);
        if (auto* send = Find("BtnSendDNI"); send && Actionable(*send)) Press("BtnSendDNI");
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
        Press(b->Name);
    }
    bool DoClose()
    {
        if (dialogs_.MessageOpen()) {
            dialogs_.answers = {ui::Answer::No};
            dialogs_.AnswerNext();
            WithdrawNewestAsked();
        }
        link_->lastAction = "Close";
        Press(screen_->BtnCloseDetail.Name);
        // One time-out of the command in flight: a test-mode change is given three seconds.
        const int timeout = screen_->LastMnemonic == "TST" ? std::max(model_.timeoutTicks, 60) : model_.timeoutTicks;
        for (int i = 0; i < timeout + 4 && !screen_->CloseRequested; ++i) Tick();
        if (!screen_->CloseRequested && !failure)
            failure = Broken{3, "Close did not complete within one time-out: mode " + screen_->StateName + ", step " +
                                    std::to_string(screen_->Step) + (screen_->Busy ? ", a reply awaited" : "")};
        closed_ = true;
        // Once closed, every setting that went out has its record.
        if (screen_->CloseRequested) link_->CheckRecorded(true);
        Check();
        return false;
    }

    bool Check()
    {
        if (!failure && !link_->broken.empty()) failure = link_->broken.front();
        if (failure) return false;
        NoteLeft();
        if (Settled() && !dialogs_.MessageOpen() && !closed_ && !screen_->Busy) {
            CheckTypedKept();
            link_->CheckRecorded(false);
            if (!link_->broken.empty()) failure = link_->broken.front();
            if (failure) return false;
        }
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
                // A box marked as a failed entry (red) shows what was typed.
                if ((c->kind == ui::Kind::Edit || c->kind == ui::Kind::SpinEdit) && c->Color == Colours::Red) continue;
                // An entry being typed is the operator's until the box is left.
                if (typed_ && !typed_->left && typed_->control == e.control) continue;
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
            const std::string what = e.control + " shows " + Quoted(shown) + " but the unit holds " + Quoted(e.value);
            if (auto t = typedTexts_.find(e.control); t != typedTexts_.end() && t->second.count(shown)) {
                // A value the operator typed, left in its box unsent and unmarked.
                link_->Break(2, what + " (typed there, not marked as a failed entry)", "TypedValueShownNotHeld");
                if (!link_->broken.empty()) failure = link_->broken.front();
                if (failure) return;
                continue;
            }
            if (const ui::Control* box = Find(e.control); shown.empty() && box && box->kind == ui::Kind::Edit) {
                link_->Break(2, what + " (the box left blank)", "BoxLeftBlank");
                if (!link_->broken.empty()) failure = link_->broken.front();
                if (failure) return;
                continue;
            }
            failure = Broken{2, what};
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
    case Tab: o << "press Tab" << (index > 1 ? " " + std::to_string(index) + " times" : std::string()); break;
    }
    if (kind == Type) o << (steps == 0 ? ", then Tab" : steps == 1 ? ", then Enter" : ", staying in the box");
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
        if (pick(10) < 3) { // the question stays up a while: the screen and the station go on
            a.kind = Action::Wait;
            a.ticks = 1 + pick(30);
            return a;
        }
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
        if (!run.InConfig(c->Name)) continue;
        if ((c->kind == ui::Kind::Edit || c->kind == ui::Kind::SpinEdit) && model.edits.count(c->Name) && run.Reachable(*c))
            edits.push_back(c);
        if (!run.Actionable(*c)) continue;
        if (c->kind == ui::Kind::Edit || c->kind == ui::Kind::SpinEdit) continue;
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
    // A view button pressed right after typing, the entry not yet finished.
    if (run.TypingInBox() && pick(3) == 0) {
        a.kind = Action::View;
        a.control = model.views[static_cast<std::size_t>(pick(static_cast<int>(model.views.size())))];
        a.shortPress = true;
        a.ticks = 0;
        return a;
    }
    if (config && r < 30 && !edits.empty()) {
        const auto* c = edits[static_cast<std::size_t>(pick(static_cast<int>(edits.size())))];
        a.kind = Action::Type;
        a.control = c->Name;
        a.text = RandomText(rng, model.edits.at(c->Name), static_cast<const ui::Edit*>(c)->Text);
        const int leave = pick(10);
        a.steps = leave < 5 ? 0 : leave < 7 ? 1 : 2;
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
    if (config && r < 71 && pick(2) == 0) {
        a.kind = Action::Tab;
        a.index = 1 + pick(3);
        return a;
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
    o.tolerated = run.Tolerated();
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
