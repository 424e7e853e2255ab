#pragma once
// What a screen looks like in each of its views, found from its layout alone:
// the form's top-level boxes that share one grid cell take turns (the views of
// a detail screen; the summary, One Link and editing boxes of the main window).
// Within a view the screen's own state decides what shows; outside the views
// everything may show. Used to check that every window fits the station's
// 1280x800 screens and that the buttons shown together can each be reached by
// their own Alt key.
#include <QApplication>
#include <QLayout>
#include <QSize>
#include <QStyle>
#include <QStyleFactory>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ui/qt/screen_window.h"
#include "ui/screen.h"

namespace kestro::test {

// The room a window may take on a 1280x800 screen, leaving the taskbar and the
// window's frame their share.
inline constexpr int kFitWidth = 1260, kFitHeight = 760;

struct ScreenView {
    std::string name;                   // the box shown, or "form" for a screen without views
    std::set<std::string> hiddenBoxes;  // the other views' boxes
};

// The views of a screen: one per top-level box that shares its cell with another.
inline std::vector<ScreenView> ViewsOf(const ui::Screen& s)
{
    std::map<std::pair<int, int>, std::vector<std::string>> cells;
    for (const ui::Place& p : s.Layout())
        if (p.parent.empty() && !p.control.empty()) cells[{p.row, p.col}].push_back(p.control);
    std::vector<ScreenView> views;
    for (const auto& [cell, boxes] : cells) {
        if (boxes.size() < 2) continue;
        for (const std::string& shown : boxes) {
            ScreenView v{shown, {}};
            for (const std::string& other : boxes)
                if (other != shown) v.hiddenBoxes.insert(other);
            views.push_back(v);
        }
    }
    if (views.empty()) views.push_back({"form", {}});
    return views;
}

// Shows the view's box and hides the other views' boxes. What the screen shows
// within the view stays as the screen has it; everything outside the views (a
// frame's buttons, its waiting and progress notices) may come up with any view,
// so it is all shown, but for what the screen shows with one view only.
inline void ShowView(ui::Screen& s, const ScreenView& v)
{
    std::map<std::string, std::string> parent;
    std::set<std::string> boxes = v.hiddenBoxes;
    boxes.insert(v.name);
    for (const ui::Place& p : s.Layout())
        if (!p.control.empty()) parent[p.control] = p.parent;
    const auto inAView = [&](const std::string& name) {
        std::string at = name;
        for (int depth = 0; !at.empty() && depth < 32; ++depth) {
            if (boxes.count(at)) return true;
            at = parent.count(at) ? parent[at] : std::string();
        }
        return false;
    };
    for (ui::Control* c : s.Controls()) {
        const std::string only = s.OnlyWithView(c->Name);
        if (v.hiddenBoxes.count(c->Name)) c->Visible = false;
        else if (!only.empty() && !inAView(c->Name)) c->Visible = only == v.name;
        else if (c->Name == v.name || !inAView(c->Name)) c->Visible = true;
    }
}

// What a view's own buttons may bring up, all at once: every box and control
// within the view is shown (a parameters box, a load preview, a hidden group).
// Boxes that take turns share a grid cell, so the view then asks for the room
// of the largest of them, and its buttons are all those it can show together.
inline void ShowAllOf(ui::Screen& s, const ScreenView& v)
{
    ShowView(s, v);
    const auto parent = [&] {
        std::map<std::string, std::string> p;
        for (const ui::Place& place : s.Layout())
            if (!place.control.empty()) p[place.control] = place.parent;
        return p;
    }();
    for (ui::Control* c : s.Controls()) {
        std::string at = c->Name;
        for (int depth = 0; !at.empty() && depth < 32; ++depth) {
            if (at == v.name) {
                c->Visible = true;
                break;
            }
            const auto up = parent.find(at);
            at = up == parent.end() ? std::string() : up->second;
        }
    }
}

// A message as the screens' note lines carry them.
inline constexpr const char* kSampleMessage = "Communications were timed out, check system";

// The message lines of the screen (its result and note lines), standing empty.
inline std::vector<ui::Label*> MessageLinesOf(ui::Screen& s)
{
    std::vector<ui::Label*> lines;
    for (ui::Control* c : s.Controls())
        if (auto* l = dynamic_cast<ui::Label*>(c); l && l->Message && l->Caption.empty()) lines.push_back(l);
    return lines;
}

// The letter after the first single '&' of a caption ('\0' when there is none).
inline char MnemonicOf(const std::string& caption)
{
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] == '&') { ++i; continue; }
        return static_cast<char>(std::toupper(static_cast<unsigned char>(caption[i + 1])));
    }
    return '\0';
}

// The box the layout puts each control in ("" = the form).
inline std::map<std::string, std::string> ParentsOf(const ui::Screen& s)
{
    std::map<std::string, std::string> parent;
    for (const ui::Place& p : s.Layout())
        if (!p.control.empty()) parent[p.control] = p.parent;
    return parent;
}

// Whether the control and every box it stands in are shown.
inline bool ShownOnForm(const ui::Screen& s, const std::map<std::string, std::string>& parent, const ui::Control& c)
{
    const ui::Control* at = &c;
    for (int depth = 0; at && depth < 32; ++depth) {
        if (!at->Visible) return false;
        const auto up = parent.find(at->Name);
        if (up == parent.end() || up->second.empty()) return true;
        at = s.Find(up->second);
    }
    return true;
}

// The problems of the buttons (and check boxes with an Alt key) shown together:
// a button without an Alt key, and two shown controls on one key, unless just
// one of them stands in a group whose keys come first (the binder gives it the key).
inline std::vector<std::string> MnemonicProblems(const ui::Screen& s)
{
    const auto parent = ParentsOf(s);
    const auto inFirstGroup = [&](const ui::Control& c) {
        for (auto up = parent.find(c.Name); up != parent.end() && !up->second.empty(); up = parent.find(up->second))
            if (const auto* g = dynamic_cast<const ui::GroupBox*>(s.Find(up->second)); g && g->MnemonicsFirst) return true;
        return false;
    };
    // A row of numbered buttons alike (each link's "Edit", a switch's Act1..Act10)
    // is reached with Tab: one Alt key cannot tell its buttons apart.
    const auto stem = [](const std::string& name) { return name.substr(0, name.find_last_not_of("0123456789") + 1); };
    std::map<std::string, int> numbered;
    for (const ui::Control* c : s.Controls())
        if (c->kind == ui::Kind::Button && stem(c->Name) != c->Name && ShownOnForm(s, parent, *c)) ++numbered[stem(c->Name)];
    std::vector<std::string> problems;
    std::map<char, std::vector<const ui::Control*>> byKey;
    for (const ui::Control* c : s.Controls()) {
        if ((c->kind != ui::Kind::Button && c->kind != ui::Kind::CheckBox) || !ShownOnForm(s, parent, *c)) continue;
        const char key = MnemonicOf(c->Caption);
        if (key == '\0') {
            if (c->kind == ui::Kind::Button && numbered[stem(c->Name)] < 2) problems.push_back(c->Name + " \"" + c->Caption + "\" has no Alt key");
            continue;
        }
        byKey[key].push_back(c);
    }
    for (const auto& [key, controls] : byKey) {
        if (controls.size() < 2) continue;
        int first = 0;
        for (const ui::Control* c : controls) first += inFirstGroup(*c) ? 1 : 0;
        if (first == 1) continue;
        std::string names;
        for (const ui::Control* c : controls) names += " " + c->Name + " \"" + c->Caption + "\"";
        problems.push_back(std::string("Alt+") + key + " is on" + names);
    }
    return problems;
}

// The program's own look for the length of a scope: sizes are measured as the operator sees them.
class ProgramStyle {
public:
    ProgramStyle() : previous_(QApplication::style()->name()) { QApplication::setStyle(QStyleFactory::create("Fusion")); }
    ~ProgramStyle() { QApplication::setStyle(QStyleFactory::create(previous_)); }
    ProgramStyle(const ProgramStyle&) = delete;
    ProgramStyle& operator=(const ProgramStyle&) = delete;

private:
    QString previous_;
};

// The smallest size the window's layout allows as it stands.
inline QSize MinimumWindowSize(ui::qt::ScreenWindow& w)
{
    // Measured on show, as the operator meets it: a hidden window's boxes never
    // hear that a control in them came up, and would answer with their old size.
    const bool shown = w.isVisible();
    if (!shown) w.show();
    w.binder().Push();
    QApplication::processEvents();
    if (QLayout* l = w.layout()) {
        l->invalidate();
        l->activate();
    }
    QApplication::processEvents(); // the window takes its new size before anyone looks at it
    const QSize least = w.minimumSizeHint();
    if (!shown) w.hide();
    return least;
}

} // namespace kestro::test
