/*
 * Binds a screen's controls to Qt widgets: it builds one widget per control, places them in grids
 * by the screen's layout list, wires each widget's signals back into its control, and pushes the
 * controls' state out to the widgets after every handler. Each entry pairs a control with its
 * widget and the State last applied to it. Push compares a control with that State and reapplies
 * only on a change, and Apply touches only the properties that differ. A signal writes the
 * operator's new value into both the control and the entry's State before the handler runs, so the
 * following push finds nothing to redo. All constructed and not yet detached binders sit in one
 * static list, so a handler run from one window refreshes every window.
 */
#include "ui/qt/binder.h"

#include "ui/qt/trend_chart.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QResizeEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QSpinBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QTableView>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QPainter>
#include <QShortcut>
#include <QShortcutEvent>
#include <QKeySequence>
#include <QWheelEvent>

#include <algorithm>
#include <functional>
#include <set>
#include <tuple>

namespace kestro::ui::qt {

namespace {

// The program's texts are 8-bit, as the units' are (a degree sign is "\xB0"); the
// few that need a character 8 bits have not ("—") are written in UTF-8. A text
// that reads as UTF-8 with such a character is taken as UTF-8, any other as 8-bit.
QString Q(const std::string& s)
{
    // Pure ASCII reads the same either way and takes the cheap path. A lone byte such as "\xB0" is
    // not a valid UTF-8 sequence, so the UTF-8 decode holds a replacement character and the text
    // falls back to 8-bit, giving the degree sign.
    const auto size = static_cast<qsizetype>(s.size());
    if (std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(s.data(), size);
    QString utf8 = QString::fromUtf8(s.data(), size);
    if (!utf8.contains(QChar::ReplacementCharacter)) return utf8;
    return QString::fromLatin1(s.data(), size);
}

// A label that wraps may also break a word too long for its line (a link's
// information typed without blanks): a zero-width space after every 20th
// character of such a word lets it break there instead of widening the form.
QString Breakable(const QString& text)
{
    // The limit counts characters since the last blank, not since the start of the text.
    constexpr int kLongWord = 20;
    QString out;
    out.reserve(text.size() + text.size() / kLongWord);
    int run = 0;
    for (const QChar c : text) {
        out += c;
        // For a 45-character word, breaks go after its 20th and 40th characters. A blank resets
        // the count, so words of 19 characters never get one, and a word of exactly 20 gets one at
        // its end.
        run = c.isSpace() ? 0 : run + 1;
        if (run == kLongWord) {
            out += QChar(0x200B);
            run = 0;
        }
    }
    return out;
}
// The reverse of Q's 8-bit branch: a character typed outside Latin-1 does not survive the trip
// back into the control.
std::string S(const QString& s) { return s.toLatin1().toStdString(); }

// A message always wraps; any other label wraps only if it asks to. Both kinds get a MessageLabel
// in Create and Breakable text in Apply.
bool Wraps(const Label& l) { return l.WordWrap || l.Message; }

// Registry of binders: the constructor appends and Detach removes, and PushAll walks it so one
// handler refreshes every open window.
std::vector<Binder*>& LiveBinders()
{
    static std::vector<Binder*> live;
    return live;
}

// A linear search; PushAll uses it to skip a binder that a handler detached during the same walk.
bool IsLive(Binder* b)
{
    const auto& live = LiveBinders();
    return std::find(live.begin(), live.end(), b) != live.end();
}

// A default colour takes the palette colour of the role the widget would use anyway. The two face
// colours map to palette roles so they follow the platform theme, and any other colour is its own
// RGB.
QColor ToQColor(Colour c, QPalette::ColorRole role, const QWidget* w)
{
    if (c.IsDefault()) return QApplication::palette(w).color(role);
    if (c == Colours::BtnFace) return QApplication::palette(w).color(QPalette::Button);
    if (c == Colours::WindowFace) return QApplication::palette(w).color(QPalette::Base);
    return QColor(c.R(), c.G(), c.B());
}

// The palette roles that carry one control kind's background and text colour.
struct Roles {
    QPalette::ColorRole background, text;
};

Roles RolesFor(Kind k)
{
    // Buttons use the button roles, boxes the operator types or picks in use Base and Text, and
    // everything else the window roles.
    switch (k) {
    case Kind::Button: return {QPalette::Button, QPalette::ButtonText};
    case Kind::Edit:
    case Kind::SpinEdit:
    case Kind::ComboBox:
    case Kind::Memo:
    case Kind::Grid:
    case Kind::Table: return {QPalette::Base, QPalette::Text};
    default: return {QPalette::Window, QPalette::WindowText};
    }
}

// A panel: a raised, coloured area with a centred caption that may also hold
// other controls. The caption is drawn over the whole area, behind the children.
class PanelFrame : public QFrame {
public:
    // The caption ignores the mouse, so clicks and double clicks reach the frame, where the
    // binder's event filter sees them. The grid becomes the frame's layout and holds any controls
    // placed inside the panel.
    explicit PanelFrame(QWidget* parent) : QFrame(parent), caption_(new QLabel(this))
    {
        setFrameShape(QFrame::Panel);
        setFrameShadow(QFrame::Raised);
        caption_->setTextFormat(Qt::PlainText);
        caption_->setAlignment(Qt::AlignCenter);
        caption_->setAttribute(Qt::WA_TransparentForMouseEvents);
        grid_ = new QGridLayout(this);
        grid_->setContentsMargins(2, 2, 2, 2);
    }
    QGridLayout* grid() const { return grid_; }
    void setCaption(const QString& text)
    {
        caption_->setText(text);
        updateGeometry();
    }
    void setCaptionFont(const QFont& f) { caption_->setFont(f); }
    // An icon the keyboard can reach shows a frame while it has the focus.
    void takeFocus()
    {
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_KeyboardFocusChange);
    }
    // The panel needs the larger of what its children need and what the caption needs; the 8 by 6
    // extra is room for the raised frame.
    QSize sizeHint() const override { return grid_->sizeHint().expandedTo(caption_->sizeHint() + QSize(8, 6)); }
    QSize minimumSizeHint() const override
    {
        return grid_->minimumSize().expandedTo(caption_->minimumSizeHint() + QSize(8, 6));
    }

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QFrame::resizeEvent(e);
        // The caption is stretched over the whole contents rect and lowered so the controls in the
        // grid are drawn over it.
        caption_->setGeometry(contentsRect());
        caption_->lower();
    }
    void paintEvent(QPaintEvent* e) override
    {
        QFrame::paintEvent(e);
        // The dotted focus frame is drawn only while the panel has the focus; the focus in and out
        // handlers repaint so it appears and goes.
        if (!hasFocus()) return;
        QPainter p(this);
        QPen pen(palette().color(QPalette::WindowText));
        pen.setStyle(Qt::DotLine);
        pen.setWidth(2);
        p.setPen(pen);
        p.drawRect(rect().adjusted(3, 3, -4, -4));
    }
    void focusInEvent(QFocusEvent* e) override
    {
        QFrame::focusInEvent(e);
        update();
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        QFrame::focusOutEvent(e);
        update();
    }

private:
    QLabel* caption_;
    QGridLayout* grid_;
};

// A message line asks only for the room of its longest word (a long one is
// broken, see Breakable) and wraps within the width its neighbours give it: a
// message that comes or goes does not widen its box and move what stands beside.
// Its height is the room of its lines at the width it was given (not a height
// for width, which the boxes' layouts would not pass up to the window).
// A label that wraps a text of its own (not a message) keeps the width it would
// like; its height too is the room of its lines at the width it was given, or a
// box would cut its last lines off.
class MessageLabel : public QLabel {
public:
    // `message` picks which width the hint asks for; both kinds wrap.
    explicit MessageLabel(QWidget* parent, bool message = true) : QLabel(parent), message_(message) { setWordWrap(true); }
    QSize sizeHint() const override
    {
        // A message asks for its longest word's width; other labels ask for their full preferred
        // width. The height is the room of the lines at the width the label has now.
        return {message_ ? minimumSizeHint().width() : QLabel::sizeHint().width(), Lines(width())};
    }
    QSize minimumSizeHint() const override { return {QLabel::minimumSizeHint().width(), Lines(width())}; }
    bool hasHeightForWidth() const override { return false; }

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QLabel::resizeEvent(e);
        // The layout is asked to re-read the hints only when a width change also changes the
        // height. A text needing 2 lines at 300 px and 3 at 200 px does so when narrowed; a resize
        // that keeps the same number of lines asks for no new layout pass.
        if (e->oldSize().width() != e->size().width() && Lines(e->oldSize().width()) != Lines(e->size().width()))
            updateGeometry();
    }

private:
    bool message_;
    int Lines(int w) const
    {
        // One line's room (line spacing plus margins and frame) is the floor. An empty text, or a
        // label not yet given a width (0 before the first layout), gets just that.
        const int one = fontMetrics().lineSpacing() + 2 * margin() + 2 * frameWidth();
        if (text().isEmpty() || w <= 0) return one;
        return std::max(one, QLabel::heightForWidth(w));
    }
};

// A drop-down list that a turn of the mouse wheel changes only while it has the
// keyboard focus: scrolling a page over a list the operator never chose must not
// change a setting (the page, or whatever holds the list, gets the wheel instead).
class ListBox : public QComboBox {
public:
    // Strong focus lets the list take the focus by Tab or click but not by the wheel, so a turn of
    // the wheel alone cannot first focus it and then change it.
    explicit ListBox(QWidget* parent) : QComboBox(parent) { setFocusPolicy(Qt::StrongFocus); }

protected:
    void wheelEvent(QWheelEvent* e) override
    {
        // An ignored wheel event goes on to the parent, which scrolls the page.
        if (!hasFocus()) {
            e->ignore();
            return;
        }
        QComboBox::wheelEvent(e);
    }
};

// A table control's rows as Qt's view asks for them: only the rows on show are read.
class SourceModel : public QAbstractTableModel {
public:
    // Keeps a reference to the table control, so every read goes to the control's Source as it
    // stands at that moment.
    SourceModel(const Table& table, QObject* parent) : QAbstractTableModel(parent), table_(table) {}
    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A flat table: rows have no children, and a table with no Source shows no rows and no
        // columns.
        return parent.isValid() || !table_.Source ? 0 : table_.Source->RowCount();
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() || !table_.Source ? 0 : table_.Source->ColumnCount();
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Row colours come per row, not per cell. A default colour returns an empty variant, so
        // the view uses its own palette for that row.
        if (!table_.Source || !index.isValid()) return {};
        switch (role) {
        case Qt::DisplayRole: return Q(table_.Source->Cell(index.row(), index.column()));
        case Qt::BackgroundRole: {
            const Colour c = table_.Source->RowColour(index.row());
            return c.IsDefault() ? QVariant() : QVariant(QColor(c.R(), c.G(), c.B()));
        }
        case Qt::ForegroundRole: {
            const Colour c = table_.Source->RowFontColour(index.row());
            return c.IsDefault() ? QVariant() : QVariant(QColor(c.R(), c.G(), c.B()));
        }
        default: return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (!table_.Source || orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        return Q(table_.Source->Header(section));
    }
    // An empty reset: the view drops everything it knew and asks again for counts, cells and
    // headers. Apply calls it when the table's Version changes.
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }

private:
    const Table& table_;
};

// A string grid asks for no more room than its cells take (a three-line legend
// stays narrow), and for at most the usual room of a scrolling box when they take
// more; a narrow grid is never squeezed below its cells, a wide one scrolls.
class GridTable : public QTableWidget {
public:
    using QTableWidget::QTableWidget;
    // Suppose the usual room is 250 wide and 190 high. Cells of 120 by 60 give a hint of 120 by
    // 60. Cells of 400 by 60 give a width of 250, and the height becomes 60 plus the scroll bar,
    // capped at 190.
    QSize sizeHint() const override
    {
        const QSize usual = QTableWidget::sizeHint();
        if (columnCount() == 0 || rowCount() == 0) return usual;
        const QSize cells = Cells();
        const int w = std::min(cells.width(), usual.width());
        // A grid cut short scrolls sideways: room for the scroll bar too.
        const int bar = w < cells.width() ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
        return {w, std::min(cells.height() + bar, usual.height())};
    }
    QSize minimumSizeHint() const override
    {
        QSize least = QTableWidget::minimumSizeHint();
        // Only a grid whose cells take at most kNarrow (160) in width refuses to go below them.
        // Cells 150 wide make the minimum width at least 150; cells 200 wide keep Qt's own
        // minimum, and the grid scrolls.
        if (columnCount() > 0 && Cells().width() <= kNarrow) least.setWidth(std::max(least.width(), Cells().width()));
        return least;
    }

private:
    static constexpr int kNarrow = 160;
    QSize Cells() const
    {
        // The frame counts on both sides. The headers are hidden in Create, so the cells and the
        // frame are all that takes room.
        const int frame = 2 * frameWidth();
        int w = frame, h = frame;
        for (int c = 0; c < columnCount(); ++c) w += columnWidth(c);
        for (int r = 0; r < rowCount(); ++r) h += rowHeight(r);
        return {w, h};
    }
};

} // namespace

// Everything a widget shows, as last pushed.
struct Binder::State {
    // Fields shared by all kinds come first. Each kind fills only its own fields in Of, and the
    // rest keep their defaults, so comparing two States of one control compares only what matters.
    std::string caption, hint, text;
    Colour color, font;
    int minWidth = 0, minHeight = 0;
    bool visible = true, enabled = true, bold = false, readOnly = false, editable = false, checked = false;
    // col holds a grid's current column and also a table's sort column; row is the grid's current
    // row.
    int maxLength = 0, itemIndex = -1, cols = 0, rows = 0, fixedRows = 0, col = -1, row = -1;
    int minValue = 0, maxValue = 0, increment = 1;
    std::string editText;
    std::vector<std::string> items, lines;
    std::vector<std::vector<std::string>> cells;
    // version is the Table's and the Chart's change counter; the data itself is not copied.
    unsigned long long version = 0;
    std::vector<long long> selected;
    std::vector<int> widths;
    bool descending = false;
    TimeSpan range, shownSpan;
    bool utc = false;

    // Each downcast follows the control's kind, so a control's kind must match the type it really
    // is.
    static State Of(const Control& c)
    {
        State s;
        s.caption = c.Caption;
        s.hint = c.Hint;
        s.color = c.Color;
        s.font = c.FontColor;
        s.visible = c.Visible;
        s.enabled = c.Enabled;
        s.bold = c.Bold;
        s.minWidth = c.MinWidth;
        s.minHeight = c.MinHeight;
        switch (c.kind) {
        case Kind::Edit: {
            const auto& e = static_cast<const Edit&>(c);
            s.text = e.Text; s.readOnly = e.ReadOnly; s.maxLength = e.MaxLength;
            break;
        }
        case Kind::SpinEdit: {
            const auto& e = static_cast<const SpinEdit&>(c);
            s.text = e.Text; s.readOnly = e.ReadOnly;
            s.minValue = e.MinValue; s.maxValue = e.MaxValue; s.increment = e.Increment;
            break;
        }
        case Kind::ComboBox: {
            const auto& b = static_cast<const ComboBox&>(c);
            s.items = b.Items; s.itemIndex = b.ItemIndex; s.editable = b.Editable; s.editText = b.EditText;
            break;
        }
        case Kind::RadioGroup: {
            const auto& r = static_cast<const RadioGroup&>(c);
            s.items = r.Items; s.itemIndex = r.ItemIndex;
            break;
        }
        case Kind::CheckBox: s.checked = static_cast<const CheckBox&>(c).Checked; break;
        case Kind::Memo: {
            const auto& m = static_cast<const Memo&>(c);
            s.lines = m.Lines; s.readOnly = m.ReadOnly;
            break;
        }
        case Kind::Grid: {
            const auto& g = static_cast<const Grid&>(c);
            s.cols = g.ColCount; s.rows = g.RowCount; s.fixedRows = g.FixedRows; s.cells = g.Cells;
            s.col = g.Col; s.row = g.Row;
            break;
        }
        case Kind::Table: {
            const auto& t = static_cast<const Table&>(c);
            s.version = t.Version; s.selected = t.Selected; s.widths = t.ColumnWidths;
            s.col = t.SortColumn; s.descending = t.SortDescending;
            break;
        }
        case Kind::Chart: {
            const auto& ch = static_cast<const Chart&>(c);
            s.version = ch.Version; s.range = ch.Range; s.shownSpan = ch.Shown; s.utc = ch.Utc;
            break;
        }
        default: break;
        }
        return s;
    }

    // Whether the control still shows exactly this; compares without copying, so
    // the push after every tick costs next to nothing when little has changed.
    bool Matches(const Control& c) const
    {
        // A field copied in Of must be compared here too, or a change to that field alone is never
        // pushed.
        if (caption != c.Caption || hint != c.Hint || !(color == c.Color) || !(font == c.FontColor)
            || visible != c.Visible || enabled != c.Enabled || bold != c.Bold || minWidth != c.MinWidth
            || minHeight != c.MinHeight)
            return false;
        switch (c.kind) {
        case Kind::Edit: {
            const auto& e = static_cast<const Edit&>(c);
            return text == e.Text && readOnly == e.ReadOnly && maxLength == e.MaxLength;
        }
        case Kind::SpinEdit: {
            const auto& e = static_cast<const SpinEdit&>(c);
            return text == e.Text && readOnly == e.ReadOnly && minValue == e.MinValue && maxValue == e.MaxValue
                && increment == e.Increment;
        }
        case Kind::ComboBox: {
            const auto& b = static_cast<const ComboBox&>(c);
            return items == b.Items && itemIndex == b.ItemIndex && editable == b.Editable && editText == b.EditText;
        }
        case Kind::RadioGroup: {
            const auto& r = static_cast<const RadioGroup&>(c);
            return items == r.Items && itemIndex == r.ItemIndex;
        }
        case Kind::CheckBox: return checked == static_cast<const CheckBox&>(c).Checked;
        case Kind::Memo: {
            const auto& m = static_cast<const Memo&>(c);
            return lines == m.Lines && readOnly == m.ReadOnly;
        }
        case Kind::Grid: {
            const auto& g = static_cast<const Grid&>(c);
            return cols == g.ColCount && rows == g.RowCount && fixedRows == g.FixedRows && cells == g.Cells
                && col == g.Col && row == g.Row;
        }
        case Kind::Table: {
            const auto& t = static_cast<const Table&>(c);
            return version == t.Version && selected == t.Selected && widths == t.ColumnWidths && col == t.SortColumn
                && descending == t.SortDescending;
        }
        case Kind::Chart: {
            const auto& ch = static_cast<const Chart&>(c);
            return version == ch.Version && range == ch.Range && shownSpan == ch.Shown && utc == ch.Utc;
        }
        // Labels, buttons, group boxes and panels have no fields of their own and match on the
        // shared ones alone.
        default: return true;
        }
    }
};

// The root owns the binder as its QObject parent. The first Push finds no entry with a State yet,
// so it applies every property of every control.
Binder::Binder(Screen& screen, QWidget* root) : QObject(root), screen_(screen), root_(root)
{
    LiveBinders().push_back(this);
    Build(root);
    Push();
}

// Destruction detaches too, so a binder that was never detached by hand still leaves the live
// list.
Binder::~Binder() { Detach(); }

// After this, PushAll no longer reaches the binder, its timers stop, and Run, Push, the event
// filter, the Help and Cancel presses and the deferred focus moves all return at once. A second
// call changes nothing.
void Binder::Detach()
{
    auto& live = LiveBinders();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    for (auto& [t, q] : timers_) q->stop();
    detached_ = true;
}

QWidget* Binder::widget(const std::string& name) const
{
    const auto it = byName_.find(name);
    // A name with no control gives null.
    return it == byName_.end() ? nullptr : entries_[it->second].widget.data();
}

Binder::Entry* Binder::EntryFor(QObject* w)
{
    const auto it = byWidget_.find(w);
    return it == byWidget_.end() ? nullptr : &entries_[it->second];
}

void Binder::Build(QWidget* root)
{
    // Controls not placed inside a group box or panel go into this grid on the root.
    auto* rootLayout = new QGridLayout(root);
    rootLayout->setContentsMargins(8, 8, 8, 8);
    rootLayout->setSpacing(6);

    // byName_ and byWidget_ hold positions in entries_, not pointers.
    entries_.reserve(screen_.Controls().size());
    for (Control* c : screen_.Controls()) {
        Entry e;
        e.control = c;
        e.widget = Create(*c, root, e.childLayout);
        e.widget->setObjectName(Q(c->Name));
        // The position is taken before push_back, so it is the new entry's index. A name used
        // twice resolves to the later control.
        byName_[c->Name] = entries_.size();
        byWidget_[e.widget] = entries_.size();
        entries_.push_back(std::move(e));
    }

    std::vector<bool> placed(entries_.size(), false);
    for (const Place& p : screen_.Layout()) {
        // A place with no control is an expanding spacer. It goes into its parent's grid if the
        // parent is a group box or panel, otherwise into the root grid.
        if (p.control.empty()) { // a spacer that takes up spare room
            QGridLayout* into = rootLayout;
            const auto pit = byName_.find(p.parent);
            if (pit != byName_.end() && entries_[pit->second].childLayout) into = entries_[pit->second].childLayout;
            into->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Expanding), p.row, p.col);
            if (p.rowStretch > 0) into->setRowStretch(p.row, p.rowStretch);
            if (p.colStretch > 0) into->setColumnStretch(p.col, p.colStretch);
            continue;
        }
        const auto it = byName_.find(p.control);
        if (it == byName_.end()) {
            qWarning("layout of %s names an unknown control %s", screen_.Caption.c_str(), p.control.c_str());
            continue;
        }
        QGridLayout* into = rootLayout;
        // Only a control whose parent has a child layout (a group box or a panel) goes inside it.
        // Any other parent is reported, and the control stays in the root grid.
        if (!p.parent.empty()) {
            const auto pit = byName_.find(p.parent);
            if (pit != byName_.end() && entries_[pit->second].childLayout) {
                into = entries_[pit->second].childLayout;
                entries_[it->second].widget->setParent(entries_[pit->second].widget);
            } else {
                qWarning("layout of %s: %s is not a group", screen_.Caption.c_str(), p.parent.c_str());
            }
        }
        // Centre centres the widget in its cell, and Top puts it at the top, centred sideways. Any
        // other alignment passes none, so the widget fills its cell.
        into->addWidget(entries_[it->second].widget, p.row, p.col, p.rowSpan, p.colSpan,
                        p.align == Place::Centre ? Qt::Alignment(Qt::AlignCenter)
                        : p.align == Place::Top ? Qt::Alignment(Qt::AlignTop | Qt::AlignHCenter)
                                                : Qt::Alignment());
        if (p.rowStretch > 0) into->setRowStretch(p.row, p.rowStretch);
        if (p.colStretch > 0) into->setColumnStretch(p.col, p.colStretch);
        placed[it->second] = true;
    }
    // A control the layout forgot still appears, below everything else.
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (!placed[i]) {
            qWarning("layout of %s leaves out %s", screen_.Caption.c_str(), entries_[i].control->Name.c_str());
            // rowCount() is the next free row, and a column span of -1 runs to the last column.
            rootLayout->addWidget(entries_[i].widget, rootLayout->rowCount(), 0, 1, -1);
        }

    // A negative StretchRow or StretchCol means no row or column of the root takes the spare room.
    if (screen_.StretchRow >= 0) rootLayout->setRowStretch(screen_.StretchRow, 1);
    if (screen_.StretchCol >= 0) rootLayout->setColumnStretch(screen_.StretchCol, 1);
    // Connect must come before OrderTabs: a panel with a double-click handler only becomes able to
    // take the focus inside Connect. The signal lambdas hold references into entries_, so entries_
    // must not grow after this.
    for (auto& e : entries_) Connect(e);
    OrderTabs();
    // Escape is bound only when some button is marked Cancel. As a window shortcut it works
    // wherever the focus is in the window.
    const bool cancels = std::any_of(entries_.begin(), entries_.end(), [](const Entry& e) {
        return e.control->kind == Kind::Button && static_cast<const Button*>(e.control)->Cancel;
    });
    if (cancels) {
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), root, nullptr, nullptr, Qt::WindowShortcut);
        connect(escape, &QShortcut::activated, this, [this] { PressCancel(); });
    }
    // Help buttons are known by their name starting with "BtnHelp" (rfind at 0 tests the prefix).
    // F1 is bound only if one exists.
    const auto isHelp = [](const Entry& e) { return e.control->kind == Kind::Button && e.control->Name.rfind("BtnHelp", 0) == 0; };
    if (std::any_of(entries_.begin(), entries_.end(), isHelp)) {
        auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), root, nullptr, nullptr, Qt::WindowShortcut);
        connect(f1, &QShortcut::activated, this, [this] { PressHelp(); });
    }

    // One QTimer per screen timer, owned by the binder. None is started here: the Push at the end
    // of the constructor starts those that are enabled.
    for (Timer* t : screen_.Timers()) {
        auto* q = new QTimer(this);
        q->setObjectName(Q(t->Name));
        q->setTimerType(Qt::PreciseTimer);
        connect(q, &QTimer::timeout, this, [this, t] {
            // Enabled is checked again at timeout, and a tick is not counted as an operator
            // action.
            if (t->Enabled && t->OnTimer) Run(t->OnTimer, false);
        });
        timers_.emplace_back(t, q);
    }
}

// Only group boxes and panels set childLayout, and that alone makes them containers for Build and
// OrderTabs. A kind without a case gets a plain widget.
QWidget* Binder::Create(Control& c, QWidget* parent, QGridLayout*& childLayout)
{
    switch (c.kind) {
    case Kind::Label: {
        const auto& label = static_cast<Label&>(c);
        // A message or a wrapping label gets a MessageLabel; any other label gets a plain QLabel.
        // Plain-text format keeps a caption from being read as rich text.
        auto* l = label.Message ? new MessageLabel(parent) : label.WordWrap ? new MessageLabel(parent, false) : new QLabel(parent);
        l->setTextFormat(Qt::PlainText);
        return l;
    }
    case Kind::Button: return new QPushButton(parent);
    case Kind::Edit: return new QLineEdit(parent);
    case Kind::SpinEdit: {
        auto* sb = new QSpinBox(parent);
        // Without keyboard tracking, valueChanged comes when typing finishes or an arrow steps,
        // not after each keystroke, so OnChange sees whole numbers.
        sb->setKeyboardTracking(false);
        return sb;
    }
    case Kind::ComboBox: return new ListBox(parent);
    case Kind::CheckBox: return new QCheckBox(parent);
    case Kind::RadioGroup: {
        auto* g = new QGroupBox(parent);
        // The button group starts empty; Apply adds one radio button per item and finds the group
        // again by its object name. A radio group has no childLayout, so no control can be placed
        // in it.
        new QVBoxLayout(g);
        auto* group = new QButtonGroup(g);
        group->setObjectName("buttons");
        return g;
    }
    case Kind::Memo: {
        auto* m = new QPlainTextEdit(parent);
        // No wrapping and a fixed-pitch font keep columns of text lined up.
        m->setLineWrapMode(QPlainTextEdit::NoWrap);
        QFont f("Monospace");
        f.setStyleHint(QFont::TypeWriter);
        m->setFont(f);
        return m;
    }
    case Kind::Grid: {
        auto* t = new GridTable(parent);
        // A string grid is read only and shows only its cells, with no headers.
        t->horizontalHeader()->hide();
        t->verticalHeader()->hide();
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        return t;
    }
    case Kind::Table: {
        auto* t = new QTableView(parent);
        // The model is a child of the view and goes with it.
        t->setModel(new SourceModel(static_cast<const Table&>(c), t));
        t->verticalHeader()->hide();
        // Fixed row heights: the view never measures the rows it does not show.
        t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        // The fixed height is the font's height plus 6 px.
        t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 6);
        t->horizontalHeader()->setStretchLastSection(true);
        t->horizontalHeader()->setSectionsClickable(true);
        t->horizontalHeader()->setHighlightSections(false);
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
        t->setSelectionMode(QAbstractItemView::ExtendedSelection);
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->setWordWrap(false);
        t->setAlternatingRowColors(false);
        return t;
    }
    case Kind::Chart: {
        auto& chart = static_cast<Chart&>(c);
        auto* w = new TrendChart(chart, parent);
        // The chart control can keep ImageWriter after its widget is gone; the guarded pointer
        // then turns a save into an error message instead of a call on a dead widget.
        QPointer<TrendChart> shown = w;
        chart.ImageWriter = [shown](const std::string& path, std::string& error) {
            if (!shown) {
                error = "The chart is not on show, so there is no picture to save.";
                return false;
            }
            return shown->savePng(path, error);
        };
        return w;
    }
    case Kind::GroupBox: {
        auto* g = new QGroupBox(parent);
        // The group's own grid becomes the childLayout that placed controls go into.
        childLayout = new QGridLayout(g);
        childLayout->setSpacing(4);
        // Thin above and below: the boxes of a view stand in columns three and four
        // deep, and the style's margins cost a whole row in each.
        const int side = g->style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
        // Only the top and bottom margins are thinned; the sides keep the style's margin.
        childLayout->setContentsMargins(side, 4, side, 4);
        return g;
    }
    case Kind::Panel: {
        auto* p = new PanelFrame(parent);
        childLayout = p->grid();
        return p;
    }
    }
    return new QWidget(parent);
}

// Every control widget is filtered for focus, click and key events. Each signal writes the
// operator's value into the control and into the entry's State before the handler runs, so the
// next Push sees a match and leaves the widget the operator is using alone.
void Binder::Connect(Entry& e)
{
    Control* c = e.control;
    QWidget* w = e.widget;
    w->installEventFilter(this);
    switch (c->kind) {
    case Kind::Panel:
        // A panel with a double-click handler becomes an icon the keyboard can reach.
        if (c->OnDblClick) static_cast<PanelFrame*>(w)->takeFocus();
        break;
    case Kind::Button:
        connect(static_cast<QPushButton*>(w), &QPushButton::clicked, this, [this, c] { Run(c->OnClick); });
        break;
    case Kind::CheckBox:
        connect(static_cast<QCheckBox*>(w), &QCheckBox::clicked, this, [this, c, &e](bool on) {
            static_cast<CheckBox*>(c)->Checked = on;
            if (e.shown) e.shown->checked = on;
            Run(c->OnClick);
        });
        break;
    case Kind::Edit: {
        auto* le = static_cast<QLineEdit*>(w);
        // textEdited fires only on the operator's edits, not on setText from Apply, so pushing a
        // text does not run OnChange.
        connect(le, &QLineEdit::textEdited, this, [this, c, &e](const QString& t) {
            static_cast<Edit*>(c)->Text = S(t);
            if (e.shown) e.shown->text = S(t);
            Run(c->OnChange);
        });
        // Enter finishes an entry the way leaving the box does, and goes on to the
        // next control that does not act on the unit: a second Enter or an arrow
        // key meant for the box must not send a list's next item.
        connect(le, &QLineEdit::returnPressed, this, [this, le] {
            // Deferred until Qt has finished with the key. The move is dropped if the box is gone,
            // the binder is detached, or the handler has already moved the focus, for example to a
            // message box.
            QPointer<QLineEdit> box = le;
            QTimer::singleShot(0, this, [this, box] {
                if (!box || detached_ || box->window()->focusWidget() != box) return;
                if (QWidget* next = NextSafe(box)) next->setFocus(Qt::TabFocusReason);
                else box->clearFocus();
            });
        });
        break;
    }
    case Kind::SpinEdit: {
        auto* sb = static_cast<QSpinBox*>(w);
        connect(sb, &QSpinBox::valueChanged, this, [this, c, &e](int v) {
            // setValue from Apply emits valueChanged too; while pushing, that echo is ignored.
            if (pushing_) return;
            static_cast<SpinEdit*>(c)->Text = std::to_string(v);
            if (e.shown) e.shown->text = std::to_string(v);
            Run(c->OnChange);
        });
        break;
    }
    case Kind::Grid: {
        auto* t = static_cast<QTableWidget*>(w);
        // cellClicked comes only from the operator, so no pushing_ guard is needed here.
        connect(t, &QTableWidget::cellClicked, this, [this, c, &e](int row, int col) {
            auto* g = static_cast<Grid*>(c);
            g->Col = col;
            g->Row = row;
            if (e.shown) { e.shown->col = col; e.shown->row = row; }
            Run(c->OnClick);
        });
        break;
    }
    case Kind::Table: {
        auto* t = static_cast<QTableView*>(w);
        // Apply's select emits selectionChanged as well, so pushes are ignored. Rows are stored by
        // RowKey, not position, so the selection survives a new order of rows.
        connect(t->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this, c, t, &e] {
            if (pushing_) return;
            auto* table = static_cast<Table*>(c);
            std::vector<long long> keys;
            if (table->Source)
                for (const QModelIndex& i : t->selectionModel()->selectedRows())
                    keys.push_back(table->Source->RowKey(i.row()));
            table->Selected = keys;
            if (e.shown) e.shown->selected = std::move(keys);
            Run(c->OnChange);
        });
        connect(t->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, c](int section) {
            auto* table = static_cast<Table*>(c);
            // Clicking the sort column again flips the order, and any other column starts
            // ascending. Column 2 ascending, clicked again, becomes descending; clicking column 3
            // then gives column 3 ascending. The handler does the sorting.
            table->SortDescending = table->SortColumn == section ? !table->SortDescending : false;
            table->SortColumn = section;
            Run(c->OnClick);
        });
        break;
    }
    case Kind::Chart: {
        auto* chart = static_cast<TrendChart*>(w);
        connect(chart, &TrendChart::spanChanged, this, [this, c, chart, &e] {
            auto* ch = static_cast<Chart*>(c);
            // The span comes from the chart widget after the operator zooms or scrolls.
            ch->Shown = chart->shown();
            if (e.shown) e.shown->shownSpan = ch->Shown;
            Run(c->OnChange);
        });
        // Pointing is no operator action: a note on show stays.
        connect(chart, &TrendChart::readingChanged, this, [this, c, chart] {
            auto* ch = static_cast<Chart*>(c);
            // Moving the pointer is not counted as an operator action, so Run gets false.
            ch->Reading = chart->reading();
            Run(ch->OnReading, false);
        });
        break;
    }
    case Kind::ComboBox: {
        auto* cb = static_cast<QComboBox*>(w);
        // activated fires only on the operator's choice. For an editable box the chosen item's
        // text becomes its EditText.
        connect(cb, &QComboBox::activated, this, [this, c, &e](int index) {
            if (pushing_) return;
            auto* box = static_cast<ComboBox*>(c);
            box->ItemIndex = index;
            if (box->Editable) box->EditText = box->Text();
            if (e.shown) { e.shown->itemIndex = index; e.shown->editText = box->EditText; }
            Run(c->OnChange);
        });
        break;
    }
    case Kind::RadioGroup: {
        auto* group = w->findChild<QButtonGroup*>("buttons");
        // The ids are the item indexes that Apply gives the radio buttons.
        connect(group, &QButtonGroup::idClicked, this, [this, c, &e](int id) {
            static_cast<RadioGroup*>(c)->ItemIndex = id;
            if (e.shown) e.shown->itemIndex = id;
            Run(c->OnClick);
        });
        break;
    }
    case Kind::Memo: {
        auto* m = static_cast<QPlainTextEdit*>(w);
        // setPlainText from Apply emits textChanged too, hence the guard. Lines are split on '\n'
        // only.
        connect(m, &QPlainTextEdit::textChanged, this, [this, c, m, &e] {
            if (pushing_) return;
            std::vector<std::string> lines;
            for (const QString& l : m->toPlainText().split('\n')) lines.push_back(S(l));
            static_cast<Memo*>(c)->Lines = lines;
            if (e.shown) e.shown->lines = std::move(lines);
            Run(c->OnChange);
        });
        break;
    }
    default: break;
    }
}

bool Binder::eventFilter(QObject* watched, QEvent* event)
{
    // While pushing, focus changes caused by Apply hiding or disabling widgets run no Enter or
    // Exit handler.
    Entry* e = detached_ ? nullptr : EntryFor(watched);
    if (!e || pushing_) return QObject::eventFilter(watched, event);
    Control* c = e->control;
    switch (event->type()) {
    case QEvent::FocusIn: {
        // refocusing_ marks focus moves made by SteerFocus or TakeFocusBack; they run no handlers.
        if (refocusing_) break;
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // The focus coming in is where the last gesture ended (Tab, Enter, the click
        // that left another box): a note that gesture brought up stays to be read.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) Run(c->OnEnter, false);
        // A window that opens, or comes back after a message, gives the focus to its
        // first control unless the operator left it elsewhere: never to one that acts.
        if (reason == Qt::ActiveWindowFocusReason && c->ActsOnUnit && watched != leftAt_.data()) {
            QPointer<QWidget> landed = static_cast<QWidget*>(watched);
            QTimer::singleShot(0, this, [this, landed] {
                if (landed && !detached_ && landed->window()->focusWidget() == landed) SteerFocus(landed);
            });
        }
        break;
    }
    case QEvent::FocusOut: {
        if (refocusing_) break;
        // Another window coming up (a message box, a menu) is not the operator leaving the box.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Remembered so a return to this window can leave the focus here.
        if (reason == Qt::ActiveWindowFocusReason) leftAt_ = static_cast<QWidget*>(watched);
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            Run(c->OnExit, false);
            // The leave handler refused the entry and the box has the focus back: it
            // never left, so it keeps its selection and its cursor.
            if (QApplication::focusWidget() == watched) return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        // A click counts on the left button's release inside the widget. Buttons, check boxes,
        // radio groups and tables report clicks through their signals, so they are left out here
        // to avoid running OnClick twice.
        if (c->kind != Kind::Button && c->kind != Kind::CheckBox && c->kind != Kind::RadioGroup && c->kind != Kind::Table
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton
            && static_cast<QWidget*>(watched)->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
            Run(c->OnClick);
        break;
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) Run(c->OnDblClick);
        break;
    case QEvent::KeyPress: {
        // Enter on an icon opens it as a double click does.
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The key is consumed so the panel does nothing else with it.
        if (c->kind == Kind::Panel && c->OnDblClick && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            Run(c->OnDblClick);
            return true;
        }
        break;
    }
    case QEvent::Shortcut: {
        // Two buttons with one mnemonic: Qt only moves the focus between them. The
        // one in a group whose mnemonics come first acts instead.
        const auto* s = static_cast<QShortcutEvent*>(event);
        // A unique winner is clicked and the shortcut consumed. With none, Qt's own handling moves
        // the focus between the buttons.
        if (c->kind == Kind::Button && s->isAmbiguous())
            if (QPushButton* first = FirstForMnemonic(s->key())) {
                first->click();
                return true;
            }
        break;
    }
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

// Looks only at visible, enabled buttons whose mnemonic matches. If exactly one lies inside a
// group box marked MnemonicsFirst, that one wins; otherwise, if exactly one matches at all, it
// wins. Two visible "&Stop" buttons with one of them in such a group: the grouped one. Both in
// such groups: no winner.
QPushButton* Binder::FirstForMnemonic(const QKeySequence& key) const
{
    QPushButton* first = nullptr;
    QPushButton* shown = nullptr;
    int firsts = 0, showns = 0;
    for (const auto& e : entries_) {
        if (e.control->kind != Kind::Button || !e.widget) continue;
        auto* b = static_cast<QPushButton*>(e.widget.data());
        if (!b->isVisible() || !b->isEnabled() || QKeySequence::mnemonic(b->text()) != key) continue;
        shown = b;
        ++showns;
        // The nearest marked group box counts. Widgets that are not controls are passed over on
        // the way up.
        for (QWidget* up = b->parentWidget(); up; up = up->parentWidget()) {
            const auto it = byWidget_.find(up);
            if (it == byWidget_.end()) continue;
            const Control* group = entries_[it->second].control;
            if (group->kind == Kind::GroupBox && static_cast<const GroupBox*>(group)->MnemonicsFirst) {
                first = b;
                ++firsts;
                break;
            }
        }
    }
    if (firsts == 1) return first;
    // A hidden or disabled namesake does not take the mnemonic from the one shown.
    if (firsts == 0 && showns == 1) return shown;
    return nullptr; // still ambiguous: Qt moves the focus between them
}

// The screen hears of the operator's action before the handler runs. An empty handler still leads
// to a push. A handler may close the window and detach this binder, hence the second check.
void Binder::Run(const Handler& h, bool byOperator)
{
    if (detached_) return;
    if (byOperator) screen_.OperatorAction();
    if (h) h();
    PushAll();
    if (!detached_) TakeFocusBack();
}

// Within each box the controls go by row, then column, then their place in the layout. After a
// control come its own children (depth first), so Tab walks into a box's contents right after what
// precedes the box.
void Binder::OrderTabs()
{
    // Each box's controls by row, then column, then their order in the layout.
    using Key = std::tuple<int, int, std::size_t>;
    std::map<std::string, std::vector<std::pair<Key, std::size_t>>> children;
    std::vector<bool> placed(entries_.size(), false);
    std::size_t n = 0;
    for (const Place& p : screen_.Layout()) {
        // n counts every place, spacers too, so it only breaks ties in layout order.
        ++n;
        const auto it = byName_.find(p.control);
        // A control placed twice is ordered by its first place only.
        if (p.control.empty() || it == byName_.end() || placed[it->second]) continue;
        placed[it->second] = true;
        const auto pit = byName_.find(p.parent);
        const bool inBox = pit != byName_.end() && entries_[pit->second].childLayout;
        // A control with no parent, or whose parent is no box, sorts among the root's controls
        // under the empty name.
        children[inBox ? p.parent : std::string()].push_back({{p.row, p.col, n}, it->second});
    }
    std::vector<QWidget*> order;
    std::set<std::string> walked;
    const std::function<void(const std::string&)> walk = [&](const std::string& box) {
        // Each box is walked once, even if its name turns up again.
        if (!walked.insert(box).second) return;
        auto it = children.find(box);
        if (it == children.end()) return;
        // Sorted on a copy, so the map is left as it was while walk recurses.
        auto list = it->second;
        std::sort(list.begin(), list.end());
        for (const auto& [key, i] : list) {
            QWidget* w = entries_[i].widget;
            if (w && (w->focusPolicy() & Qt::TabFocus)) order.push_back(w);
            walk(entries_[i].control->Name);
        }
    };
    walk(std::string());
    // Controls the layout left out come last in entry order, as Build put them at the bottom.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        QWidget* w = entries_[i].widget;
        if (!placed[i] && w && (w->focusPolicy() & Qt::TabFocus)) order.push_back(w);
    }
    for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

// Walks up from a widget to the nearest control widget, stopping at the window's edge, so a radio
// button inside a radio group maps to the group.
const Control* Binder::ControlOf(const QWidget* w) const
{
    for (const QWidget* at = w; at; at = at->parentWidget()) {
        const auto it = byWidget_.find(const_cast<QWidget*>(at));
        if (it != byWidget_.end()) return entries_[it->second].control;
        if (at->isWindow()) break;
    }
    return nullptr;
}

bool Binder::ActsOnUnit(const QWidget* w) const
{
    const Control* c = ControlOf(w);
    return c && c->ActsOnUnit;
}

QWidget* Binder::NextSafe(QWidget* from) const
{
    QWidget* window = from->window();
    // Follows Qt's focus chain from `from` and skips widgets in other windows, those not taking
    // Tab, disabled or hidden ones, and any belonging to a control that acts on the unit. A full
    // circle back to `from` gives null.
    for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        if (w->window() != window || !(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled()
            || !w->isVisibleTo(window) || ActsOnUnit(w))
            continue;
        return w;
    }
    return nullptr;
}

void Binder::SteerFocus(QWidget* landed)
{
    // Only a landing on a control that acts on the unit is moved. refocusing_ is saved and
    // restored, so a call nested inside TakeFocusBack keeps the outer value.
    if (!landed || !ActsOnUnit(landed)) return;
    const bool was = refocusing_;
    refocusing_ = true;
    if (QWidget* to = NextSafe(landed)) to->setFocus(Qt::TabFocusReason);
    else landed->clearFocus();
    refocusing_ = was;
}

void Binder::TakeFocusBack()
{
    // FocusBack is a one-shot request from a handler; it is cleared before use so it cannot fire
    // twice.
    Control* c = screen_.FocusBack;
    screen_.FocusBack = nullptr;
    QWidget* w = c ? widget(c->Name) : nullptr;
    if (!w || !w->isEnabled() || !w->isVisibleTo(w->window())) return;
    // Not the operator entering the box again: its entry goes on as it was.
    const bool was = refocusing_;
    refocusing_ = true;
    w->setFocus(Qt::OtherFocusReason);
    refocusing_ = was;
    // With the whole text selected, what the operator types next replaces the entry.
    if (auto* le = qobject_cast<QLineEdit*>(w)) le->selectAll();
    else if (auto* sb = qobject_cast<QSpinBox*>(w)) sb->selectAll();
}

void Binder::PressHelp()
{
    if (detached_) return;
    // The first Help button that can be pressed (the main window's One Link view has one of its own).
    for (const auto& e : entries_) {
        if (e.control->kind != Kind::Button || e.control->Name.rfind("BtnHelp", 0) != 0 || !e.widget) continue;
        auto* b = static_cast<QPushButton*>(e.widget.data());
        // Visible means visible within its own window, so a Help button on a hidden page is passed
        // over.
        if (b->isEnabled() && b->isVisibleTo(b->window())) {
            b->click();
            return;
        }
    }
}

void Binder::PressCancel()
{
    // The first Cancel button in entry order that is enabled and visible is clicked, which runs
    // its OnClick through the clicked signal.
    if (detached_) return;
    for (const auto& e : entries_) {
        if (e.control->kind != Kind::Button || !static_cast<const Button*>(e.control)->Cancel || !e.widget) continue;
        auto* b = static_cast<QPushButton*>(e.widget.data());
        if (b->isEnabled() && b->isVisibleTo(b->window())) {
            b->click();
            return;
        }
    }
}

void Binder::PushAll()
{
    // A copy, because a handler or afterEvent can create or detach binders during the walk. A
    // binder created meanwhile is not in the copy, but its constructor has already pushed.
    const std::vector<Binder*> all = LiveBinders();
    for (Binder* b : all) {
        if (!IsLive(b)) continue;
        b->Push();
        if (b->afterEvent) b->afterEvent();
    }
}

void Binder::Push()
{
    if (detached_) return;
    QWidget* window = root_ ? root_->window() : nullptr;
    // The focus before applying, so a move caused by Apply can be told from one that was already
    // there.
    QWidget* before = window ? window->focusWidget() : nullptr;
    pushing_ = true;
    for (auto& e : entries_) {
        // A control still matching its State costs only the comparison.
        if (e.shown && e.shown->Matches(*e.control)) continue;
        Apply(e, State::Of(*e.control));
    }
    for (auto& [t, q] : timers_) {
        if (q->interval() != t->Interval) q->setInterval(t->Interval);
        // An enabled timer that is not running starts with the control's interval; a disabled one
        // that runs stops.
        if (t->Enabled && !q->isActive()) q->start(t->Interval);
        else if (!t->Enabled && q->isActive()) q->stop();
    }
    // A control that hid or greyed itself hands the focus on (a Confirm that is
    // done, a view's own button): not to one that acts on the unit.
    if (QWidget* after = window ? window->focusWidget() : nullptr; after && after != before) SteerFocus(after);
    // pushing_ is still set while SteerFocus runs, so the filter ignores those focus events too.
    pushing_ = false;
}

void Binder::Apply(Entry& e, const State& now)
{
    QWidget* w = e.widget;
    if (!w) return;
    // With no State yet, every property is set; afterwards only properties whose value differs
    // from the last one applied are touched.
    const bool all = !e.shown;
    const State none;
    const State& was = e.shown ? *e.shown : none;
    const Kind k = e.control->kind;

    if (all || was.caption != now.caption) {
        const QString cap = Q(now.caption);
        switch (k) {
        case Kind::Label:
            // Only wrapping labels get zero-width spaces; a single-line label shows its caption as
            // given.
            static_cast<QLabel*>(w)->setText(Wraps(*static_cast<const Label*>(e.control)) ? Breakable(cap) : cap);
            break;
        case Kind::Panel: static_cast<PanelFrame*>(w)->setCaption(cap); break;
        case Kind::Button: static_cast<QPushButton*>(w)->setText(cap); break;
        case Kind::CheckBox: static_cast<QCheckBox*>(w)->setText(cap); break;
        case Kind::GroupBox:
        case Kind::RadioGroup: static_cast<QGroupBox*>(w)->setTitle(cap); break;
        default: break;
        }
    }
    if (all || was.hint != now.hint) w->setToolTip(Q(now.hint));
    if (all || was.color != now.color || was.font != now.font) {
        const Roles r = RolesFor(k);
        QPalette p = w->palette();
        // The disabled group keeps the style's colours, so a disabled control still looks disabled.
        for (auto group : {QPalette::Active, QPalette::Inactive}) {
            p.setColor(group, r.background, ToQColor(now.color, r.background, w));
            p.setColor(group, r.text, ToQColor(now.font, r.text, w));
            // Group boxes also colour Base, so the box's inner area takes the control's colour.
            if (k == Kind::GroupBox || k == Kind::RadioGroup)
                p.setColor(group, QPalette::Base, ToQColor(now.color, QPalette::Base, w));
        }
        w->setPalette(p);
        // Only kinds drawn on the window background fill it themselves, and a default colour turns
        // filling off again so the parent shows through.
        if (k == Kind::Label || k == Kind::Panel || k == Kind::CheckBox)
            w->setAutoFillBackground(!now.color.IsDefault());
    }
    if (all || was.bold != now.bold) {
        QFont f = w->font();
        f.setBold(now.bold);
        w->setFont(f);
        // The panel's caption is a separate label and needs the bold font as well.
        if (k == Kind::Panel) static_cast<PanelFrame*>(w)->setCaptionFont(f);
    }
    if (all || was.enabled != now.enabled) w->setEnabled(now.enabled);
    if (all || was.minWidth != now.minWidth || was.minHeight != now.minHeight)
        w->setMinimumSize(now.minWidth, now.minHeight);

    switch (k) {
    case Kind::Label:
        if (all) static_cast<QLabel*>(w)->setWordWrap(Wraps(*static_cast<const Label*>(e.control)));
        break;
    case Kind::Edit: {
        auto* le = static_cast<QLineEdit*>(w);
        if (all || was.text != now.text) {
            le->setText(Q(now.text));
            // The cursor goes back to the start, so a long text shows its beginning.
            le->setCursorPosition(0);
        }
        if (all || was.readOnly != now.readOnly) le->setReadOnly(now.readOnly);
        // Zero or a negative MaxLength means no limit, set as QLineEdit's usual maximum of 32767.
        if (all || was.maxLength != now.maxLength) le->setMaxLength(now.maxLength > 0 ? now.maxLength : 32767);
        break;
    }
    case Kind::SpinEdit: {
        auto* sb = static_cast<QSpinBox*>(w);
        if (all || was.minValue != now.minValue || was.maxValue != now.maxValue)
            sb->setRange(now.minValue, std::max(now.minValue, now.maxValue));
        // The step is at least 1.
        if (all || was.increment != now.increment) sb->setSingleStep(std::max(1, now.increment));
        if (all || was.text != now.text) {
            bool ok = false;
            // The text is trimmed before reading: " 42 " gives 42. An empty or non-numeric text
            // leaves the box blank.
            const int v = QString::fromStdString(now.text).trimmed().toInt(&ok);
            if (ok) sb->setValue(v);
            else sb->clear();
        }
        if (all || was.readOnly != now.readOnly) sb->setReadOnly(now.readOnly);
        break;
    }
    case Kind::ComboBox: {
        auto* cb = static_cast<QComboBox*>(w);
        // The editable flag is set before the items, so the new items go into a box of the right
        // kind.
        if (all || was.editable != now.editable) cb->setEditable(now.editable);
        if (all || was.items != now.items) {
            cb->clear();
            for (const auto& i : now.items) cb->addItem(Q(i));
            cb->setCurrentIndex(now.itemIndex);
        }
        // The index is set again after a refill, since clearing and adding items moves the current
        // index.
        if (all || was.itemIndex != now.itemIndex || was.items != now.items) cb->setCurrentIndex(now.itemIndex);
        // Only an editable box has an edit text to push.
        if (now.editable && (all || was.editText != now.editText)) cb->setEditText(Q(now.editText));
        break;
    }
    case Kind::CheckBox:
        if (all || was.checked != now.checked) static_cast<QCheckBox*>(w)->setChecked(now.checked);
        break;
    case Kind::RadioGroup: {
        auto* group = w->findChild<QButtonGroup*>("buttons");
        if (all || was.items != now.items) {
            // The buttons are rebuilt from scratch; their ids run 0, 1, 2 … in item order and are
            // the indexes idClicked reports.
            for (auto* b : group->buttons()) { group->removeButton(b); delete b; }
            int id = 0;
            for (const auto& i : now.items) {
                auto* rb = new QRadioButton(Q(i), w);
                group->addButton(rb, id++);
                w->layout()->addWidget(rb);
            }
        }
        if (all || was.itemIndex != now.itemIndex || was.items != now.items) {
            // An index with no button, such as -1, clears the choice. An exclusive group will not
            // let its checked button be unchecked, so exclusivity is dropped for that one step.
            if (auto* b = group->button(now.itemIndex)) b->setChecked(true);
            else if (auto* checked = group->checkedButton()) {
                group->setExclusive(false);
                checked->setChecked(false);
                group->setExclusive(true);
            }
        }
        break;
    }
    case Kind::Memo: {
        auto* m = static_cast<QPlainTextEdit*>(w);
        if (all || was.lines != now.lines) {
            QStringList l;
            for (const auto& s : now.lines) l << Q(s);
            m->setPlainText(l.join('\n'));
            // A memo that grows (a log coming in) follows its last line; one filled
            // afresh (a preview) is read from its first.
            const bool grew = !all && !was.lines.empty() && now.lines.size() > was.lines.size()
                              && std::equal(was.lines.begin(), was.lines.end(), now.lines.begin());
            m->moveCursor(grew ? QTextCursor::End : QTextCursor::Start);
        }
        if (all || was.readOnly != now.readOnly) m->setReadOnly(now.readOnly);
        break;
    }
    case Kind::Grid: {
        auto* t = static_cast<QTableWidget*>(w);
        if (all || was.cols != now.cols || was.rows != now.rows) {
            t->setColumnCount(now.cols);
            t->setRowCount(now.rows);
        }
        if (all || was.cells != now.cells || was.fixedRows != now.fixedRows) {
            // Cells are indexed column first. Both loops stop at the declared counts and at the
            // vectors' sizes, so cells with no text keep what they showed. Rows above FixedRows
            // are bold.
            for (int col = 0; col < now.cols && col < static_cast<int>(now.cells.size()); ++col)
                for (int row = 0; row < now.rows && row < static_cast<int>(now.cells[col].size()); ++row) {
                    auto* item = t->item(row, col);
                    if (!item) { item = new QTableWidgetItem; t->setItem(row, col, item); }
                    item->setText(Q(now.cells[col][row]));
                    QFont f = item->font();
                    f.setBold(row < now.fixedRows);
                    item->setFont(f);
                }
            // Columns are fitted to the new text, and the grid's size hint is read again.
            t->resizeColumnsToContents();
            t->updateGeometry();
        }
        if (all || was.col != now.col || was.row != now.row) {
            if (now.col >= 0 && now.row >= 0) t->setCurrentCell(now.row, now.col);
            else t->clearSelection();
        }
        break;
    }
    case Kind::Table: {
        auto* t = static_cast<QTableView*>(w);
        const auto& table = static_cast<const Table&>(*e.control);
        if (all || was.version != now.version) {
            static_cast<SourceModel*>(t->model())->Reset();
            // The widths are set once the columns exist.
            for (std::size_t i = 0; i < now.widths.size(); ++i)
                t->setColumnWidth(static_cast<int>(i), now.widths[i]);
        } else if (was.widths != now.widths) {
            for (std::size_t i = 0; i < now.widths.size(); ++i)
                t->setColumnWidth(static_cast<int>(i), now.widths[i]);
        }
        // Keys are sorted once and each row's key is looked up: selected keys {7, 3} become {3,
        // 7}, and every row whose RowKey is 3 or 7 is selected across all its columns. An empty
        // list clears the selection. The selectionChanged this emits is ignored because pushing_
        // is set.
        if (all || was.version != now.version || was.selected != now.selected) {
            // The selection follows the rows' keys, wherever the rows now stand.
            QItemSelection sel;
            if (table.Source && !now.selected.empty()) {
                std::vector<long long> keys = now.selected;
                std::sort(keys.begin(), keys.end());
                const int rows = table.Source->RowCount();
                const int last = std::max(0, table.Source->ColumnCount() - 1);
                for (int r = 0; r < rows; ++r)
                    if (std::binary_search(keys.begin(), keys.end(), table.Source->RowKey(r)))
                        sel.select(t->model()->index(r, 0), t->model()->index(r, last));
            }
            t->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
        }
        if (all || was.col != now.col || was.descending != now.descending) {
            // A sort column below 0 hides the indicator.
            t->horizontalHeader()->setSortIndicatorShown(now.col >= 0);
            if (now.col >= 0)
                t->horizontalHeader()->setSortIndicator(now.col, now.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        }
        break;
    }
    case Kind::Chart: {
        auto* chart = static_cast<TrendChart*>(w);
        // The range, span and time zone are set before seriesChanged, so the chart redraws new
        // data with the new settings.
        if (all || was.range != now.range) chart->setRange(now.range);
        if (all || was.shownSpan != now.shownSpan) chart->setShown(now.shownSpan);
        if (all || was.utc != now.utc) chart->setUtc(now.utc);
        if (all || was.version != now.version) chart->seriesChanged();
        break;
    }
    default: break;
    }

    // Visibility comes last, so a widget that appears already shows its new content.
    if (all || was.visible != now.visible) w->setHidden(!now.visible);
    // What was applied becomes the State that the next Push compares against.
    if (e.shown) *e.shown = now;
    else e.shown = std::make_unique<State>(now);
}

} // namespace kestro::ui::qt
