/*
 * Draws sampled series against time as stacked panes, one per unit and scale, under a legend and
 * above a time axis, and turns mouse drags, wheel turns and pointer moves into zooms, pans and a
 * picked reading. Build turns the chart's series and the shown span into a Frame: panes, colours,
 * one Envelope per series with one column per plot pixel, value scales from NiceScale and ticks
 * from TimeTicks. Current caches that Frame until the widget size or the chart's Version changes,
 * and paintEvent caches its picture in base_, drawing the drag band and reading over it on each
 * paint. Invalidate drops both caches, and every change of span, zone, size, font or palette goes
 * through it. Span changes the operator makes emit spanChanged, and a new reading under the
 * pointer emits readingChanged.
 */
#include "ui/qt/trend_chart.h"

#include <QBuffer>
#include <QDateTime>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <map>

#include "support/files.h"

namespace kestro::ui::qt {

namespace {

// A point has a value to draw only with one of these four statuses and a finite value; NoAnswer
// and any other status carry none.
bool Valued(const ChartPoint& p)
{
    return (p.Status == SampleStatus::Ok || p.Status == SampleStatus::Unlocked || p.Status == SampleStatus::AboveRange
            || p.Status == SampleStatus::BelowRange)
        && std::isfinite(p.Value);
}

// A pause longer than three sampling intervals is a silence: with IntervalMs 1000, points 3500 ms
// apart are silent, 3000 ms apart are not. A series with no positive interval is never silent.
bool Silent(const ChartSeries& s, long long from, long long to)
{
    return s.IntervalMs > 0 && to - from > 3 * s.IntervalMs;
}

// Binary search over points sorted by TimeMs: the index of the first point at or after t, or the
// size when there is none.
std::size_t FirstAtOrAfter(const std::vector<ChartPoint>& pts, long long t)
{
    return static_cast<std::size_t>(
        std::lower_bound(pts.begin(), pts.end(), t, [](const ChartPoint& p, long long v) { return p.TimeMs < v; })
        - pts.begin());
}

// The index of the first point strictly after t; with FirstAtOrAfter it gives the half-open index
// range of points inside the closed interval from..to.
std::size_t FirstAfter(const std::vector<ChartPoint>& pts, long long t)
{
    return static_cast<std::size_t>(
        std::upper_bound(pts.begin(), pts.end(), t, [](long long v, const ChartPoint& p) { return v < p.TimeMs; })
        - pts.begin());
}

// Converts by explicit length, so the whole string is taken, embedded nulls included.
QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Colours that stay apart on white and for the colour-blind: the first two are
// the two ends of a link.
const QColor kSeriesColours[] = {QColor(0x1f, 0x63, 0xc6), QColor(0xe0, 0x6c, 0x12), QColor(0x2f, 0x8f, 0x3e),
                                 QColor(0xa8, 0x2f, 0x96), QColor(0x6b, 0x4f, 0x3a), QColor(0x0e, 0x8e, 0x9b),
                                 QColor(0x5b, 0x4c, 0xa8), QColor(0x8a, 0x8a, 0x1e)};
// Pane fill, pane border, grid lines, label text, and the grey used for legend keys and notes.
const QColor kPaneBack(0xff, 0xff, 0xff);
const QColor kPaneEdge(0xa8, 0xa8, 0xa8);
const QColor kGrid(0xe4, 0xe4, 0xe4);
const QColor kText(0x30, 0x30, 0x30);
const QColor kQuiet(0x70, 0x70, 0x70);

// Milliseconds since the epoch as a time in UTC or in the local zone, as the chart's zone setting
// asks.
QDateTime When(long long ms, bool utc)
{
    return utc ? QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC) : QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
}

// Formats with the C locale, so day and month names do not follow the system's language.
std::string Text(const QDateTime& t, const char* format) { return QLocale::c().toString(t, QString::fromLatin1(format)).toStdString(); }

// Log values: 2.5e-07 prints as "2.5E-07" and becomes "2.5E-7"; 3e+02 prints as "3.0E+02", then
// "3.0E+2", then "3.0E2". The replacements must run in this order. Linear values keep at most two
// decimals with trailing zeros dropped: 1.50 gives "1.5", 2.00 gives "2".
QString ValueText(double v, bool log)
{
    if (log) {
        // As the units show BER: one decimal and the exponent without padding.
        QString s = QString::asprintf("%.1E", v);
        s.replace("E-0", "E-").replace("E+0", "E+").replace("E+", "E");
        return s;
    }
    QString s = QString::number(v, 'f', 2);
    if (s.contains('.')) {
        while (s.endsWith('0')) s.chop(1);
        if (s.endsWith('.')) s.chop(1);
    }
    // A small negative value such as -0.001 rounds to "-0.00" and is stripped to "-0"; show it as
    // plain zero.
    if (s == "-0") s = "0";
    return s;
}

// Log ticks are powers of ten, named by their rounded exponent: 1000 gives "1E3", 1 gives "1".
// Linear ticks get as many decimals as the step needs: step 0.5 gives one decimal, step 20 gives
// none; the 1e-9 keeps a step such as 0.1 from losing a decade to rounding in log10.
QString TickText(double v, const ValueScale& scale)
{
    if (scale.log) {
        const int e = static_cast<int>(std::lround(std::log10(v)));
        return e == 0 ? QString("1") : QString("1E%1").arg(e);
    }
    const int decimals = std::max(0, -static_cast<int>(std::floor(std::log10(scale.step) + 1e-9)));
    QString s = QString::number(v, 'f', decimals);
    // A tick that rounds to a negative zero such as "-0.0" loses its sign.
    if (s.startsWith('-') && QString::number(0.0, 'f', decimals) == s.mid(1)) s = s.mid(1);
    return s;
}

} // namespace

// Sums up one series over `columns` pixel columns of the span: each column keeps the min, max,
// first and last value read in it, whether it joins the value before, and flags for unlocked,
// out-of-range and unanswered readings. before and after are the values just outside the span that
// the line runs on to. A span of no length or no columns gives an empty envelope.
Envelope ComputeEnvelope(const ChartSeries& s, TimeSpan span, int columns)
{
    Envelope env;
    if (columns <= 0 || span.Length() <= 0) return env;
    env.columns.resize(static_cast<std::size_t>(columns));
    const auto& pts = s.Points;
    // With 1000 columns over a 60000 ms span, a point 30000 ms into the span is placed at column
    // 500.0.
    const double perMs = static_cast<double>(columns) / static_cast<double>(span.Length());
    auto place = [&](long long t) { return static_cast<double>(t - span.FromMs) * perMs; };
    // Only times within the span are placed: their places are never negative.
    auto column = [&](long long t) { return std::min(static_cast<int>(place(t)), columns - 1); };

    // The points inside the span are pts[begin] up to, not including, pts[end].
    const std::size_t begin = FirstAtOrAfter(pts, span.FromMs);
    const std::size_t end = FirstAfter(pts, span.ToMs);

    // Unlocked from a reading until the next one said something else, unless
    // nothing was read for a while after it.
    auto markUnlocked = [&](std::size_t i) {
        // A stretch runs from the reading to the next one, or only over its own time when it is
        // the last point or a silence follows, clipped to the span. With 0.1 columns per ms, a
        // reading 25 ms into the span with the next at 70 ms marks columns 2 to 6: the ceil minus
        // one keeps a stretch ending on a column boundary out of the next column, and the max
        // keeps at least one column.
        const long long at = pts[i].TimeMs;
        // The last point has no next reading, so its stretch covers only its own time.
        const long long next = i + 1 < pts.size() ? pts[i + 1].TimeMs : at;
        const long long from = std::max(at, span.FromMs);
        const long long to = std::min(Silent(s, at, next) ? at : next, span.ToMs);
        // The stretch ends before the span starts, so nothing of it is visible.
        if (to < span.FromMs) return;
        const int a = column(from);
        const int b = std::max(a, std::min(columns - 1, static_cast<int>(std::ceil(place(to))) - 1));
        for (int c = a; c <= b; ++c) env.columns[static_cast<std::size_t>(c)].unlocked = true;
    };
    // The reading just before the span may still be unlocked when the span begins, so its stretch
    // reaches into the first columns.
    if (begin > 0 && begin <= pts.size() && pts[begin - 1].Status == SampleStatus::Unlocked) markUnlocked(begin - 1);

    // The last value before the span, unless an unanswered poll or a silence
    // stands between.
    bool hasPrev = false, gap = false;
    std::optional<EdgePoint> before;
    // Walks back from the last point before the span, passing over points with no value; a silence
    // between j and the point after it (the first one in the span included) or a NoAnswer ends the
    // search with no value.
    for (std::size_t j = begin; j-- > 0;) {
        if (j + 1 < pts.size() && Silent(s, pts[j].TimeMs, pts[j + 1].TimeMs)) break;
        if (Valued(pts[j])) {
            hasPrev = true;
            before = EdgePoint{place(pts[j].TimeMs), pts[j].Value};
            break;
        }
        if (pts[j].Status == SampleStatus::NoAnswer) break;
    }

    // Whether a value inside the span has been met; before is recorded only on the first one, and
    // only when that value joins it.
    bool seen = false;
    for (std::size_t i = begin; i < end; ++i) {
        const ChartPoint& p = pts[i];
        auto& col = env.columns[static_cast<std::size_t>(column(p.TimeMs))];
        // Nothing was read for a while (the program was not sampling): nothing is known there.
        if (i > begin && Silent(s, pts[i - 1].TimeMs, p.TimeMs)) gap = true;
        if (p.Status == SampleStatus::Unlocked) markUnlocked(i);
        if (p.Status == SampleStatus::NoAnswer) {
            col.noAnswer = true;
            gap = true;
            continue;
        }
        if (!Valued(p)) continue; // not available, refused: no value, and no gap either
        // The line runs from the last value into this one only when nothing broke it in between.
        const bool joined = hasPrev && !gap;
        if (!seen) {
            seen = true;
            if (joined) env.before = before;
        }
        // The first value in a column fixes its first value and whether it joins the line before;
        // later values only widen min and max, and last follows every value.
        if (!col.has) {
            col.has = true;
            col.min = col.max = col.first = p.Value;
            col.joinsPrev = joined;
        } else {
            col.min = std::min(col.min, p.Value);
            col.max = std::max(col.max, p.Value);
        }
        col.last = p.Value;
        // Above range, the column keeps the highest such value for its mark; below range, the
        // lowest.
        if (p.Status == SampleStatus::AboveRange) {
            col.aboveValue = col.aboveRange ? std::max(col.aboveValue, p.Value) : p.Value;
            col.aboveRange = true;
        }
        if (p.Status == SampleStatus::BelowRange) {
            col.belowValue = col.belowRange ? std::min(col.belowValue, p.Value) : p.Value;
            col.belowRange = true;
        }
        // A value has been drawn, so whatever broke the line lies behind it.
        hasPrev = true;
        gap = false;
    }

    // The first value after the span, if the line runs on to it.
    for (std::size_t j = end; j < pts.size(); ++j) {
        // A silence between consecutive points, the last one in the span and the first one after
        // it included, means the line does not run on.
        if (j > 0 && Silent(s, pts[j - 1].TimeMs, pts[j].TimeMs)) break;
        if (pts[j].Status == SampleStatus::NoAnswer) break;
        if (!Valued(pts[j])) continue;
        // after is set only when the last value, in the span or before it, runs on unbroken; any
        // other value stops the search as well.
        if (hasPrev && !gap) {
            env.after = EdgePoint{place(pts[j].TimeMs), pts[j].Value};
            // No value lies inside the span, yet one value before it and one after it are joined:
            // Paint draws that as a single segment across the span.
            if (!seen) env.before = before; // the line crosses the whole span
        }
        break;
    }
    return env;
}

// Log scales run from decade to decade: min 3e-7 and max 2e-5 give 1e-7 to 1e-4, with step 10. No
// positive finite minimum (a pane with no values gives infinities) falls back to 1e-9 to 1e-3. The
// 1e-9 fudges keep an exact power such as 1e-6 as its own bound instead of slipping a decade.
ValueScale NiceScale(double min, double max, bool log, int ticks)
{
    ValueScale s;
    s.log = log;
    if (log) {
        if (!(min > 0) || !std::isfinite(min) || !std::isfinite(max) || max < min) {
            s.lo = 1e-9;
            s.hi = 1e-3;
        } else {
            s.lo = std::pow(10.0, std::floor(std::log10(min) + 1e-9));
            s.hi = std::pow(10.0, std::ceil(std::log10(max) - 1e-9));
            // Both ends in the same exact decade, such as min = max = 1e-6, would give an empty
            // scale; open it to the decade above.
            if (s.hi <= s.lo) s.hi = s.lo * 10;
        }
        s.step = 10;
        return s;
    }
    // An empty pane arrives as infinity and minus infinity; it gets the scale 0 to 1.
    if (!std::isfinite(min) || !std::isfinite(max) || max < min) {
        min = 0;
        max = 1;
    }
    // A flat set of values is widened by a tenth of its value, or by 1 at zero: 50 gives 45 to 55.
    if (max - min < 1e-12) {
        const double d = min != 0 ? std::fabs(min) * 0.1 : 1;
        min -= d;
        max += d;
    }
    // The step is the smallest of 1, 2, 5 or 10 times a power of ten that covers the raw step:
    // values 0 to 37 with 4 ticks give raw 9.25, decade 1, step 10, and a scale of 0 to 40.
    const double raw = (max - min) / std::max(1, ticks);
    const double decade = std::pow(10.0, std::floor(std::log10(raw)));
    double step = decade;
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * decade >= raw * (1 - 1e-9)) {
            step = m * decade;
            break;
        }
    s.step = step;
    // The bounds are rounded out to multiples of the step, with a tolerance so a value already on
    // a multiple stays there.
    s.lo = std::floor(min / step + 1e-9) * step;
    s.hi = std::ceil(max / step - 1e-9) * step;
    // Guards against a scale of no height when both ends round to the same multiple.
    if (s.hi <= s.lo) s.hi = s.lo + step;
    return s;
}

// Maps a value to a y between bottom (scale.lo) and top (scale.hi) without clamping; callers
// clamp. With scale 0 to 40, top 10 and bottom 110, the value 10 gives a fraction of 0.25 and y
// 85. On a log scale, values of zero or below go to the bottom.
double ValueToY(double value, const ValueScale& scale, double top, double bottom)
{
    double f;
    if (scale.log) {
        const double lo = std::log10(scale.lo), hi = std::log10(scale.hi);
        f = value > 0 ? (std::log10(value) - lo) / (hi - lo) : 0.0;
    } else {
        f = (value - scale.lo) / (scale.hi - scale.lo);
    }
    return bottom - f * (bottom - top);
}

// Picks the finest step, first among clock steps, then days, then months, whose ticks stand at
// least minSpacing pixels apart, and lays ticks on round times inside the span. A tick gets a date
// line only when its date text differs from the tick before.
std::vector<TimeTick> TimeTicks(TimeSpan span, int width, int minSpacing, bool utc)
{
    std::vector<TimeTick> ticks;
    if (span.Length() <= 0 || width <= 0) return ticks;
    // Width 1000 and spacing 100 allow ten ticks; over one hour that is at least 360000 ms apart,
    // so the 10-minute step is chosen.
    const int most = std::max(1, width / std::max(1, minSpacing));
    const double least = static_cast<double>(span.Length()) / most; // ms between ticks at least

    constexpr long long s = 1000, m = 60 * s, h = 60 * m;
    const long long clockSteps[] = {1 * s, 2 * s, 5 * s, 10 * s, 15 * s, 30 * s, 1 * m, 2 * m, 5 * m, 10 * m,
                                    15 * m, 30 * m, 1 * h, 2 * h, 3 * h, 6 * h, 12 * h};
    const int daySteps[] = {1, 2, 7, 14};
    const int monthSteps[] = {1, 2, 3, 6, 12};

    QString lastDate;
    auto add = [&](const QDateTime& t, const char* timeFormat, const char* dateFormat) {
        const long long ms = t.toMSecsSinceEpoch();
        // Round times outside the span are dropped, so callers may start and end the walk outside
        // it.
        if (ms < span.FromMs || ms > span.ToMs) return;
        TimeTick tick;
        tick.ms = ms;
        tick.time = Text(t, timeFormat);
        const QString date = QString::fromStdString(Text(t, dateFormat));
        // The first tick always shows its date; later ones only where the date text changes.
        if (date != lastDate) tick.date = date.toStdString();
        lastDate = date;
        ticks.push_back(std::move(tick));
    };

    const QDateTime start = When(span.FromMs, utc);
    const Qt::TimeSpec zone = utc ? Qt::UTC : Qt::LocalTime;
    for (long long step : clockSteps) {
        if (static_cast<double>(step) < least) continue;
        // Round times of the day: counted from the day's midnight.
        const QDateTime midnight = start.date().startOfDay(zone);
        const long long intoDay = span.FromMs - midnight.toMSecsSinceEpoch();
        // Integer ceiling division: the first multiple of the step at or after FromMs, counted
        // from midnight.
        long long t = midnight.toMSecsSinceEpoch() + (intoDay + step - 1) / step * step;
        // Seconds appear only when ticks are less than a minute apart.
        const char* format = step < m ? "HH:mm:ss" : "HH:mm";
        for (; t <= span.ToMs; t += step) {
            add(When(t, utc), format, "d MMM");
        }
        return ticks;
    }
    for (int step : daySteps) {
        // A day step is taken once whole days of that length are far enough apart.
        if (static_cast<double>(step) * 24 * h < least) continue;
        for (QDate d = start.date(); ; d = d.addDays(1)) {
            const QDateTime at = d.startOfDay(zone);
            if (at.toMSecsSinceEpoch() > span.ToMs) break;
            // Days 1, 1+step, ... of each month, leaving out a last one that would
            // stand closer than a step to the next month's first.
            if ((d.day() - 1) % step != 0 || (d.day() != 1 && d.day() + step > d.daysInMonth() + 1)) continue;
            // Weekday names appear only at the two finest day steps; the date line then carries
            // the year.
            add(at, step <= 2 ? "ddd d MMM" : "d MMM", "yyyy");
        }
        return ticks;
    }
    for (int step : monthSteps) {
        // A month counts as 30.4 days here; twelve months is taken when nothing finer fits,
        // however dense it comes out.
        if (static_cast<double>(step) * 30.4 * 24 * h < least && step != 12) continue;
        // The walk starts on the first of the start's month; add drops a month start that lies
        // before the span.
        for (QDate d(start.date().year(), start.date().month(), 1);; d = d.addMonths(1)) {
            const QDateTime at = d.startOfDay(zone);
            if (at.toMSecsSinceEpoch() > span.ToMs) break;
            // Keeps months 1, 1 + step, and so on: step 3 gives January, April, July and October.
            if ((d.month() - 1) % step != 0) continue;
            add(at, "MMM", "yyyy");
        }
        return ticks;
    }
    return ticks;
}

// ----------------------------------------------------------------------------

struct TrendChart::Frame {
    // One per distinct unit and log setting; series holds indices into the chart's series, and
    // empty stays true until a series in it shows a value.
    struct Pane {
        QString caption;
        bool log = false;
        std::string unit;
        std::vector<int> series;
        ValueScale scale;
        QRectF box;    // the pane's frame
        QRectF values; // where lo (bottom) to hi (top) stand
        bool empty = true;
    };
    // kind chooses the swatch Paint draws; at is the item's box, set by Build's legend layout.
    struct LegendItem {
        enum Kind { Series, Alarm, Unlocked, Above, Below, NoAnswer, Zone } kind;
        QString text;
        QColor colour;
        QRectF at;
    };
    // Current builds again when the widget size or the chart's Version no longer matches these.
    QSize size;
    unsigned long long version = 0; // of the control's series drawn
    QRect plot;
    TimeSpan span;
    std::vector<Pane> panes;
    // paneOf, colours and envelopes are indexed like the chart's series: one entry per series.
    std::vector<int> paneOf;
    std::vector<QColor> colours;
    std::vector<Envelope> envelopes;
    std::vector<LegendItem> legend;
    std::vector<TimeTick> ticks;
    int lineHeight = 12;
};

// Mouse tracking lets moves without a button reach Pick; the opaque-paint flag holds because Paint
// fills the whole widget before drawing.
TrendChart::TrendChart(const Chart& chart, QWidget* parent)
    : QWidget(parent), chart_(chart), range_(chart.Range), shown_(chart.Shown), utc_(chart.Utc)
{
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setToolTip(Q(chart.Hint));
}

TrendChart::~TrendChart() = default;

// The next paint, or the next call needing the frame, builds both again from the current state.
void TrendChart::Invalidate()
{
    frame_.reset();
    base_ = QImage();
    update();
}

void TrendChart::seriesChanged()
{
    Invalidate();
    // Read again under the pointer once the binder has finished pushing: the
    // reading's handler must not run in the middle of a push.
    QMetaObject::invokeMethod(
        this, [this] { if (pointerIn_) Pick(pointer_); }, Qt::QueuedConnection);
}

// Only stored: it bounds LongestSpan and is what resetZoom returns to, so nothing is repainted
// here.
void TrendChart::setRange(TimeSpan span)
{
    range_ = span;
}

void TrendChart::setShown(TimeSpan span)
{
    // An unchanged span keeps the cached frame and picture.
    if (span == shown_) return;
    shown_ = span;
    Invalidate();
}

void TrendChart::setUtc(bool utc)
{
    if (utc == utc_) return;
    utc_ = utc;
    Invalidate();
}

// The widest zoom-out: four times the range, and never below 60 times the narrowest span.
long long TrendChart::LongestSpan() const
{
    return std::max<long long>(4 * range_.Length(), 60 * kMinSpanMs);
}

void TrendChart::Show(TimeSpan span, bool tell)
{
    // A span outside the allowed lengths is resized around its middle; tell chooses whether
    // spanChanged is emitted.
    const long long len = std::clamp(span.Length(), kMinSpanMs, LongestSpan());
    if (len != span.Length()) {
        const long long mid = span.FromMs + span.Length() / 2;
        span = {mid - len / 2, mid - len / 2 + len};
    }
    shown_ = span;
    Invalidate();
    if (tell) emit spanChanged();
}

// Shows the whole range again and tells listeners.
void TrendChart::resetZoom()
{
    shown_ = range_;
    Invalidate();
    emit spanChanged();
}

// Builds lazily from a const method, so frame_ and base_ change behind const; a new frame also
// drops the picture drawn from the old one. A change of shown_ alone is not detected here, which
// is why each setter calls Invalidate.
const TrendChart::Frame& TrendChart::Current() const
{
    if (!frame_ || frame_->size != size() || frame_->version != chart_.Version) {
        frame_ = std::make_unique<Frame>(Build(size()));
        base_ = QImage();
    }
    return *frame_;
}

// Each accessor builds the frame first if needed; a pane index out of range throws from at().
QRect TrendChart::plotArea() const { return Current().plot; }
int TrendChart::paneCount() const { return static_cast<int>(Current().panes.size()); }
QRectF TrendChart::valueArea(int pane) const { return Current().panes.at(static_cast<std::size_t>(pane)).values; }
ValueScale TrendChart::paneScale(int pane) const { return Current().panes.at(static_cast<std::size_t>(pane)).scale; }

TrendChart::Frame TrendChart::Build(QSize size) const
{
    Frame f;
    f.size = size;
    f.version = chart_.Version;
    f.span = shown_;
    const QFontMetrics fm(font());
    f.lineHeight = fm.height();
    const int w = size.width(), h = size.height();

    // Panes: one per unit and scale, in the order the series first name them.
    const auto& series = chart_.Series;
    // Keyed by unit and log setting; the map only finds a pane's index, while the order of f.panes
    // follows the series.
    std::map<std::pair<std::string, bool>, std::size_t> paneFor;
    for (std::size_t i = 0; i < series.size(); ++i) {
        const auto key = std::make_pair(series[i].Unit, series[i].LogScale);
        auto it = paneFor.find(key);
        if (it == paneFor.end()) {
            it = paneFor.emplace(key, f.panes.size()).first;
            Frame::Pane p;
            p.log = series[i].LogScale;
            p.unit = series[i].Unit;
            f.panes.push_back(p);
        }
        f.panes[it->second].series.push_back(static_cast<int>(i));
        f.paneOf.push_back(static_cast<int>(it->second));
        const Colour c = series[i].Color;
        // Series with the default colour take the palette by their own index, wrapping after
        // eight.
        f.colours.push_back(c.IsDefault() ? kSeriesColours[i % std::size(kSeriesColours)] : QColor(c.R(), c.G(), c.B()));
    }
    for (auto& p : f.panes) {
        // A pane without a unit is captioned with the names of its series, comma-separated.
        if (!p.unit.empty()) {
            p.caption = Q(p.unit);
        } else {
            QStringList names;
            for (int i : p.series) names << Q(series[static_cast<std::size_t>(i)].Name);
            p.caption = names.join(", ");
        }
        if (p.log) p.caption += "  (log scale)";
    }

    // The left margin holds the widest value label a reading is likely to need.
    const int left = fm.horizontalAdvance("-8888.88") + 14;
    // The right margin; plotWidth is at least one pixel, and each pixel of it is one envelope
    // column.
    const int right = 12;
    const int plotWidth = std::max(1, w - left - right);

    // The legend: one entry per series, then keys for what the marks mean.
    const int swatch = 22, pad = 6;
    std::vector<Frame::LegendItem> items;
    for (std::size_t i = 0; i < series.size(); ++i)
        items.push_back({Frame::LegendItem::Series, Q(series[i].Name), f.colours[i], {}});

    // Envelopes come before the legend keys, which appear only when some column of some series
    // shows that mark.
    for (std::size_t i = 0; i < series.size(); ++i)
        f.envelopes.push_back(ComputeEnvelope(series[i], shown_, plotWidth));
    bool alarm = false, unlocked = false, above = false, below = false, noAnswer = false;
    for (std::size_t i = 0; i < series.size(); ++i) {
        alarm = alarm || series[i].HasThreshold;
        for (const auto& c : f.envelopes[i].columns) {
            unlocked = unlocked || c.unlocked;
            above = above || c.aboveRange;
            below = below || c.belowRange;
            noAnswer = noAnswer || c.noAnswer;
        }
    }
    if (alarm) items.push_back({Frame::LegendItem::Alarm, "alarm level", kQuiet, {}});
    if (unlocked) items.push_back({Frame::LegendItem::Unlocked, "unlocked", kQuiet, {}});
    if (above) items.push_back({Frame::LegendItem::Above, "above range", kQuiet, {}});
    if (below) items.push_back({Frame::LegendItem::Below, "below range", kQuiet, {}});
    if (noAnswer) items.push_back({Frame::LegendItem::NoAnswer, "no answer", kQuiet, {}});
    items.push_back({Frame::LegendItem::Zone, utc_ ? "times in UTC" : "local times", kQuiet, {}});
    // Items flow left to right and wrap when one would pass the right margin; the first item on a
    // row is placed even when it is too wide.
    int x = left, y = 6;
    const int rowHeight = fm.height() + 4;
    for (auto& it : items) {
        // The zone note has no swatch, only its text.
        const int iw = (it.kind == Frame::LegendItem::Zone ? 0 : swatch + pad) + fm.horizontalAdvance(it.text) + 18;
        if (x > left && x + iw > w - right) {
            x = left;
            y += rowHeight;
        }
        it.at = QRectF(x, y, iw, rowHeight);
        x += iw;
    }
    f.legend = std::move(items);
    // The legend ends one row below the last row's top, plus a small gap.
    const int legendBottom = f.legend.empty() ? 6 : y + rowHeight + 4;

    // The panes share what is left above the time axis, each under its caption.
    const int axis = 2 * fm.height() + 10;
    const int captionHeight = fm.height() + 2;
    const int n = std::max<int>(1, static_cast<int>(f.panes.size()));
    // The height all panes share, at least 30 px each: height 600, legend ending at 30, axis 38,
    // two panes with 16 px captions and a 6 px gap leave 494, so 247 px per pane.
    const int room = std::max(n * 30, h - legendBottom - axis - n * captionHeight - (n - 1) * 6);
    // The plot's top lies under the first pane's caption; its bottom is set once the panes are
    // placed.
    f.plot = QRect(left, legendBottom + captionHeight, plotWidth, 0);
    double top = legendBottom;
    for (auto& p : f.panes) {
        top += captionHeight;
        p.box = QRectF(left, top, plotWidth, static_cast<double>(room) / n);
        constexpr double inset = 7; // room for a mark at the bound
        p.values = p.box.adjusted(0, inset, 0, -inset);
        // Six pixels between one pane's bottom and the next pane's caption.
        top = p.box.bottom() + 6;
    }
    // The plot runs from the first pane's top to the last pane's bottom; with no series it is one
    // box of the shared height.
    f.plot.setBottom(f.panes.empty() ? legendBottom + captionHeight + room : static_cast<int>(f.panes.back().box.bottom()));

    // Each pane's scale fits what is shown, with its alarm levels.
    for (auto& p : f.panes) {
        // On a log pane, values of zero or below cannot be placed: a column whose minimum is not
        // positive counts by its maximum, and is skipped when that is not positive either.
        double lo = INFINITY, hi = -INFINITY;
        for (int i : p.series) {
            const auto& s = series[static_cast<std::size_t>(i)];
            for (const auto& c : f.envelopes[static_cast<std::size_t>(i)].columns) {
                if (!c.has) continue;
                double cmin = c.min;
                if (p.log && !(cmin > 0)) {
                    if (!(c.max > 0)) continue;
                    cmin = c.max;
                }
                lo = std::min(lo, cmin);
                hi = std::max(hi, c.max);
            }
            // lo gathers over all the pane's series, so the pane counts as not empty once any of
            // them has shown a value.
            if (std::isfinite(lo)) p.empty = false;
            // Alarm levels are part of the scale so their lines stay inside the pane; a log pane
            // takes only positive levels.
            if (s.HasThreshold && (!p.log || s.Threshold > 0)) {
                lo = std::min(lo, s.Threshold);
                hi = std::max(hi, s.Threshold);
            }
        }
        // About one tick per 32 px of pane height, from two to six.
        const int ticks = std::clamp(static_cast<int>(p.values.height() / 32), 2, 6);
        p.scale = NiceScale(lo, hi, p.log, ticks);
    }

    // Ticks stand at least the width of a long day label, plus 24 px, apart.
    f.ticks = TimeTicks(shown_, plotWidth, fm.horizontalAdvance("Wed 30 Sep") + 24, utc_);
    return f;
}

// Draws a frame on any painter, the widget's cached picture or an exported image, in layers:
// background and legend; then each pane's fill, caption, unlocked bands, grid and labels; then,
// clipped to the pane, alarm levels, lines, dots, out-of-range marks and no-answer ticks; last the
// time axis.
void TrendChart::Paint(QPainter& p, const Frame& f) const
{
    const QFontMetrics fm(font());
    p.fillRect(QRect(QPoint(0, 0), f.size), palette().color(QPalette::Window));
    const auto& series = chart_.Series;
    const double left = f.plot.left(), width = f.plot.width();
    // xOf puts a column index at the centre of its pixel; tx maps a time across the plot's width.
    auto xOf = [&](double column) { return left + column + 0.5; };
    auto tx = [&](long long t) {
        return left + static_cast<double>(t - f.span.FromMs) * width / static_cast<double>(std::max(1LL, f.span.Length()));
    };

    // Legend.
    for (const auto& it : f.legend) {
        const double my = it.at.center().y();
        // The swatch is the same 22 px wide as the room Build keeps for it.
        const QRectF sw(it.at.left(), my - 5, 22, 10);
        p.setRenderHint(QPainter::Antialiasing, true);
        switch (it.kind) {
        case Frame::LegendItem::Series:
            p.setPen(QPen(it.colour, 2.5));
            p.drawLine(QPointF(sw.left(), my), QPointF(sw.right(), my));
            break;
        case Frame::LegendItem::Alarm:
            p.setPen(QPen(kQuiet, 1.5, Qt::DashLine));
            p.drawLine(QPointF(sw.left(), my), QPointF(sw.right(), my));
            break;
        case Frame::LegendItem::Unlocked:
            p.fillRect(sw, QColor(0x80, 0x80, 0x80, 60));
            p.fillRect(QRectF(sw.left(), sw.top(), sw.width(), 3), QColor(0x80, 0x80, 0x80, 170));
            break;
        case Frame::LegendItem::Above:
        case Frame::LegendItem::Below: {
            const double tip = it.kind == Frame::LegendItem::Above ? -5 : 5;
            QPolygonF tri;
            tri << QPointF(sw.center().x() - 4.5, my - tip * 0.6) << QPointF(sw.center().x() + 4.5, my - tip * 0.6)
                << QPointF(sw.center().x(), my + tip);
            p.setPen(Qt::NoPen);
            p.setBrush(kQuiet);
            p.drawPolygon(tri);
            p.setBrush(Qt::NoBrush);
            break;
        }
        case Frame::LegendItem::NoAnswer:
            p.setPen(QPen(kQuiet, 2));
            p.drawLine(QPointF(sw.center().x(), my - 5), QPointF(sw.center().x(), my + 5));
            break;
        case Frame::LegendItem::Zone:
            p.setPen(kQuiet);
            p.drawText(it.at, Qt::AlignVCenter | Qt::AlignLeft, it.text);
            // The zone note has drawn its own text, so it skips the label drawn after the other
            // swatches.
            continue;
        }
        p.setPen(kText);
        p.drawText(QRectF(sw.right() + 6, it.at.top(), it.at.width(), it.at.height()), Qt::AlignVCenter | Qt::AlignLeft,
                   it.text);
    }

    // No series chosen: one empty box with a note, and no panes.
    if (f.panes.empty()) {
        const QRectF box(f.plot.left(), f.plot.top(), f.plot.width(), std::max(1, f.plot.height()));
        p.fillRect(box, kPaneBack);
        p.setPen(kPaneEdge);
        p.drawRect(box);
        p.setPen(kQuiet);
        p.drawText(box, Qt::AlignCenter, "No readings chosen");
    }

    for (std::size_t pi = 0; pi < f.panes.size(); ++pi) {
        const auto& pane = f.panes[pi];
        const auto& sc = pane.scale;
        const QRectF& box = pane.box;
        const QRectF& va = pane.values;
        // Values outside the scale are held one pixel beyond the value area rather than leaving
        // the pane.
        auto yOf = [&](double v) {
            return std::clamp(ValueToY(v, sc, va.top(), va.bottom()), va.top() - 1, va.bottom() + 1);
        };
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillRect(box, kPaneBack);

        // Caption above the pane.
        p.setPen(kText);
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        p.drawText(QRectF(box.left(), box.top() - fm.height() - 2, box.width(), fm.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, pane.caption);
        p.setFont(font());

        // Unlocked stretches under everything else.
        for (int si : pane.series) {
            const auto& env = f.envelopes[static_cast<std::size_t>(si)];
            const QColor c = f.colours[static_cast<std::size_t>(si)];
            QColor band = c;
            band.setAlpha(38);
            QColor strip = c;
            strip.setAlpha(170);
            const int cols = static_cast<int>(env.columns.size());
            // Joins each run of neighbouring unlocked columns into one rectangle: a faint band
            // over the pane's height and a stronger strip along its top.
            for (int a = 0; a < cols;) {
                if (!env.columns[static_cast<std::size_t>(a)].unlocked) {
                    ++a;
                    continue;
                }
                int b = a;
                while (b + 1 < cols && env.columns[static_cast<std::size_t>(b + 1)].unlocked) ++b;
                const QRectF r(left + a, box.top(), b - a + 1, box.height());
                p.fillRect(r, band);
                p.fillRect(QRectF(r.left(), box.top() + 1, r.width(), 4), strip);
                a = b + 1;
            }
        }

        // Grid and value labels.
        p.setPen(kGrid);
        std::vector<double> marks;
        if (sc.log) {
            // Labels every `every`-th decade, so labels stand about 22 px or more apart: six
            // decades in 100 px give every second decade.
            const int a = static_cast<int>(std::lround(std::log10(sc.lo))), b = static_cast<int>(std::lround(std::log10(sc.hi)));
            const int every = std::max(1, static_cast<int>(std::ceil((b - a) / std::max(1.0, va.height() / 22))));
            for (int e = a; e <= b; ++e) {
                if ((e - a) % every == 0) marks.push_back(std::pow(10.0, e));
                // Minor lines at 2 to 9 times each power of ten, only when a decade has at least
                // 60 px.
                if (e < b && va.height() / std::max(1, b - a) >= 60) {
                    p.setPen(QColor(0xf0, 0xf0, 0xf0));
                    for (int k = 2; k <= 9; ++k) {
                        const double y = yOf(k * std::pow(10.0, e));
                        p.drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
                    }
                }
            }
        } else {
            // The small tolerance keeps the top bound from being lost to rounding in the repeated
            // additions.
            for (double v = sc.lo; v <= sc.hi + sc.step * 1e-6; v += sc.step) marks.push_back(v);
        }
        for (double v : marks) {
            // Whole-pixel rows keep one-pixel grid lines sharp with antialiasing off.
            const double y = std::round(yOf(v)) + 0.0;
            p.setPen(kGrid);
            p.drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
            p.setPen(kText);
            // Value labels are right-aligned in the left margin, ending 6 px short of the pane.
            p.drawText(QRectF(0, y - fm.height() / 2.0, box.left() - 6, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                       TickText(v, sc));
        }
        p.setPen(kGrid);
        for (const auto& t : f.ticks) {
            const double x = std::round(tx(t.ms));
            p.drawLine(QPointF(x, box.top()), QPointF(x, box.bottom()));
        }

        // The clip keeps lines and marks inside the pane; restore drops the clip and the painter
        // state set in between.
        p.save();
        p.setClipRect(box.adjusted(1, 1, 0, 0));
        p.setRenderHint(QPainter::Antialiasing, true);

        // Alarm levels, one line per level however many series share it.
        std::vector<double> drawnLevels;
        for (int si : pane.series) {
            if (static_cast<std::size_t>(si) >= series.size()) continue; // changed without a new Version
            const auto& s = series[static_cast<std::size_t>(si)];
            if (!s.HasThreshold || (sc.log && !(s.Threshold > 0))) continue;
            const double y = yOf(s.Threshold);
            // Each series draws its own level line in a darker shade of its colour.
            QColor c = f.colours[static_cast<std::size_t>(si)].darker(115);
            p.setPen(QPen(c, 1.5, Qt::CustomDashLine));
            QPen pen = p.pen();
            pen.setDashPattern({6, 4});
            p.setPen(pen);
            p.drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
            // Series sharing a level draw their lines, but the label is drawn once per level.
            if (std::find(drawnLevels.begin(), drawnLevels.end(), s.Threshold) != drawnLevels.end()) continue;
            drawnLevels.push_back(s.Threshold);
            const QString text = "alarm " + ValueText(s.Threshold, sc.log) + (s.Unit.empty() ? "" : " " + Q(s.Unit));
            const double tw = fm.horizontalAdvance(text) + 8;
            // The label stands at the line's right end, just above it, on translucent white.
            const QRectF label(box.right() - tw - 4, y - fm.height() - 1, tw, fm.height());
            p.fillRect(label, QColor(255, 255, 255, 210));
            p.setPen(c);
            p.drawText(label, Qt::AlignCenter, text);
        }

        // The lines: one column at a time, joined where the line runs on.
        for (int si : pane.series) {
            const auto& env = f.envelopes[static_cast<std::size_t>(si)];
            const QColor c = f.colours[static_cast<std::size_t>(si)];
            const auto& cols = env.columns;
            // Polylines of pixel-wide strokes: the raster engine draws those
            // directly, where a wider pen would be outlined and filled as a path,
            // ten times slower over a thousand columns. A second stroke half a
            // pixel off gives the line its weight.
            std::vector<QPolygonF> runs;
            QPolygonF run;
            // A run of a single point is not drawn as a line; dots stand for lone values.
            auto breakRun = [&] {
                if (run.size() > 1) runs.push_back(std::move(run));
                run = QPolygonF();
            };
            int lastHas = -1;
            std::vector<QPointF> dots;
            const int n = static_cast<int>(cols.size());
            for (int ci = 0; ci < n; ++ci) {
                const auto& col = cols[static_cast<std::size_t>(ci)];
                if (!col.has) continue;
                const double x = xOf(ci);
                // A column that joins the line continues the current run, except the first column
                // with a value when there is no before point; that first column starts the run
                // from before's place. xOf adds half a pixel, so column - 0.5 puts before exactly
                // at its place.
                if (col.joinsPrev && !(lastHas < 0 && !env.before)) {
                    if (lastHas < 0) run << QPointF(xOf(env.before->column - 0.5), yOf(env.before->value));
                } else {
                    breakRun();
                }
                // Each column adds its first, lowest, highest and last value at its x, so a
                // vertical stroke covers every value in it without drawing each sample; a flat
                // column adds only one point.
                run << QPointF(x, yOf(col.first));
                if (col.min != col.max) run << QPointF(x, yOf(col.min)) << QPointF(x, yOf(col.max));
                if (col.last != col.first || col.min != col.max) run << QPointF(x, yOf(col.last));
                // A value joined to nothing on either side is a dot.
                const bool nextJoins = [&] {
                    for (int k = ci + 1; k < n; ++k)
                        if (cols[static_cast<std::size_t>(k)].has) return cols[static_cast<std::size_t>(k)].joinsPrev;
                    return env.after.has_value();
                }();
                if (!col.joinsPrev && !nextJoins) dots.push_back(QPointF(x, yOf(col.first)));
                lastHas = ci;
            }
            // The last run is drawn on to the point after the span.
            if (lastHas >= 0 && env.after) run << QPointF(xOf(env.after->column - 0.5), yOf(env.after->value));
            breakRun();
            // No value inside the span, but the line crosses it: a single segment from before to
            // after.
            if (lastHas < 0 && env.before && env.after)
                runs.push_back(QPolygonF({QPointF(xOf(env.before->column - 0.5), yOf(env.before->value)),
                                          QPointF(xOf(env.after->column - 0.5), yOf(env.after->value))}));
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(c, 1));
            for (const auto& r : runs) p.drawPolyline(r);
            // The same runs half a pixel down and right give the line its weight without a wider
            // pen.
            p.translate(0.5, 0.5);
            for (const auto& r : runs) p.drawPolyline(r);
            p.translate(-0.5, -0.5);
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            // Lone values as filled dots, 2.5 px in radius, in the series colour.
            for (const QPointF& d : dots) p.drawEllipse(d, 2.5, 2.5);

            // Beyond the range: a mark at the bound pointing the way out, no closer than 10 px to the last.
            double lastAbove = -1e9, lastBelow = -1e9;
            for (int ci = 0; ci < n; ++ci) {
                const auto& col = cols[static_cast<std::size_t>(ci)];
                const double x = xOf(ci);
                // The mark sits just past the value it is held at, pointing up above the range or
                // down below it, and is drawn with the dots' brush; marks closer than 10 px to the
                // last are skipped.
                if (col.aboveRange && x - lastAbove >= 10) {
                    const double y = yOf(col.aboveValue);
                    p.drawPolygon(QPolygonF{{QPointF(x - 4.5, y - 2), QPointF(x + 4.5, y - 2), QPointF(x, y - 10)}});
                    lastAbove = x;
                }
                if (col.belowRange && x - lastBelow >= 10) {
                    const double y = yOf(col.belowValue);
                    p.drawPolygon(QPolygonF{{QPointF(x - 4.5, y + 2), QPointF(x + 4.5, y + 2), QPointF(x, y + 10)}});
                    lastBelow = x;
                }
            }
            // No answer: a tick on the pane's floor.
            QColor tick = c;
            tick.setAlpha(210);
            p.setPen(QPen(tick, 2));
            double lastTick = -1e9;
            for (int ci = 0; ci < n; ++ci) {
                // Ticks of one series stand at least 3 px apart.
                if (!cols[static_cast<std::size_t>(ci)].noAnswer || xOf(ci) - lastTick < 3) continue;
                p.drawLine(QPointF(xOf(ci), box.bottom() - 1), QPointF(xOf(ci), box.bottom() - 8));
                lastTick = xOf(ci);
            }
            p.setBrush(Qt::NoBrush);
        }
        p.restore();

        // The pane has room for values but none is in the span.
        if (pane.empty) {
            p.setPen(kQuiet);
            p.drawText(box, Qt::AlignCenter, "No samples in this span");
        }
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(kPaneEdge);
        p.drawRect(box);
    }

    // The time axis under the last pane.
    const double axisTop = f.plot.bottom() + 1;
    p.setPen(kText);
    for (const auto& t : f.ticks) {
        const double x = std::round(tx(t.ms));
        p.setPen(kPaneEdge);
        p.drawLine(QPointF(x, axisTop), QPointF(x, axisTop + 4));
        p.setPen(kText);
        const QString time = QString::fromStdString(t.time), date = QString::fromStdString(t.date);
        // A label is as wide as the wider of its time and date lines.
        const double tw = std::max(fm.horizontalAdvance(time), fm.horizontalAdvance(date)) + 4;
        // Labels near either edge are pushed in so they stay whole on the widget.
        const double lx = std::clamp(x - tw / 2, 0.0, static_cast<double>(f.size.width()) - tw);
        p.drawText(QRectF(lx, axisTop + 5, tw, fm.height()), Qt::AlignCenter, time);
        if (!date.isEmpty()) {
            p.setPen(kQuiet);
            p.drawText(QRectF(lx, axisTop + 5 + fm.height(), tw, fm.height()), Qt::AlignCenter, date);
        }
    }
}

// Builds a fresh frame for the given size and leaves the widget's cached frame and picture alone;
// Paint fills the whole image first.
QImage TrendChart::renderImage(QSize size) const
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setFont(font());
    Paint(p, Build(size));
    return image;
}

// Draws at the widget's current size and encodes the PNG in memory, so the file is written only if
// encoding succeeds, and then atomically; on failure error holds a message and false returns.
bool TrendChart::savePng(const std::string& path, std::string& error) const
{
    const QImage image = renderImage(size());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        error = "The picture of the chart could not be made.";
        return false;
    }
    return WriteFileAtomically(path, bytes.toStdString(), error);
}

// Current must come first: a rebuilt frame drops base_, which is then redrawn. The picture is made
// at device pixels for sharp output on high-density screens and redrawn only when dropped or when
// size or pixel ratio change, so the drag band and reading drawn over it each time cost little.
void TrendChart::paintEvent(QPaintEvent*)
{
    const Frame& f = Current();
    const qreal ratio = devicePixelRatioF();
    if (base_.isNull() || base_.deviceIndependentSize() != QSizeF(size()) || base_.devicePixelRatio() != ratio) {
        base_ = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
        base_.setDevicePixelRatio(ratio);
        QPainter bp(&base_);
        bp.setFont(font());
        Paint(bp, f);
    }
    QPainter p(this);
    p.drawImage(0, 0, base_);

    // The band covers the dragged columns, clamped to the plot, over all panes.
    if (drag_ == Drag::Box) {
        const int a = std::clamp(std::min(dragFrom_.x(), dragTo_.x()), f.plot.left(), f.plot.right());
        const int b = std::clamp(std::max(dragFrom_.x(), dragTo_.x()), f.plot.left(), f.plot.right());
        const QRect band(a, f.plot.top(), b - a + 1, f.plot.height());
        p.fillRect(band, QColor(0x1f, 0x63, 0xc6, 40));
        p.setPen(QColor(0x1f, 0x63, 0xc6, 160));
        p.drawRect(band.adjusted(0, 0, -1, -1));
    }

    // The reading is drawn only if its series still exists in both the chart and the frame.
    if (reading_.Series >= 0 && reading_.Series < static_cast<int>(chart_.Series.size())
        && static_cast<std::size_t>(reading_.Series) < f.paneOf.size()) {
        const auto& s = chart_.Series[static_cast<std::size_t>(reading_.Series)];
        const auto& pane = f.panes[static_cast<std::size_t>(f.paneOf[static_cast<std::size_t>(reading_.Series)])];
        // The reading sits where its time and value fall, clamped like the lines so it matches
        // them.
        const double x = f.plot.left()
            + static_cast<double>(reading_.TimeMs - f.span.FromMs) * f.plot.width() / static_cast<double>(f.span.Length());
        const double y = std::clamp(ValueToY(reading_.Value, pane.scale, pane.values.top(), pane.values.bottom()),
                                    pane.values.top() - 1, pane.values.bottom() + 1);
        const QColor c = f.colours[static_cast<std::size_t>(reading_.Series)];
        p.setPen(QPen(QColor(0x40, 0x40, 0x40, 150), 1, Qt::DotLine));
        p.drawLine(QPointF(x, f.plot.top()), QPointF(x, f.plot.bottom()));
        p.drawLine(QPointF(pane.box.left(), y), QPointF(pane.box.right(), y));
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(c, 2));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(x, y), 4, 4);

        // Out-of-range readings carry a sign for the way out; unlocked ones are marked after the
        // value.
        QString value;
        if (reading_.Status == SampleStatus::AboveRange) value = "> ";
        if (reading_.Status == SampleStatus::BelowRange) value = "< ";
        value += ValueText(reading_.Value, s.LogScale);
        if (!s.Unit.empty()) value += " " + Q(s.Unit);
        if (reading_.Status == SampleStatus::Unlocked) value += "  (unlocked)";
        const QString text = QLocale::c().toString(When(reading_.TimeMs, utc_), "ddd d MMM yyyy HH:mm:ss") + "   "
            + Q(s.Name) + "   " + value;
        // The reading stands over its pane, right of the caption, never over the lines.
        const QFontMetrics fm(font());
        const double tw = fm.horizontalAdvance(text) + 14;
        // Right-aligned over the pane's top edge, in the caption row; pushed right when it would
        // start left of the widget.
        QRectF at(pane.box.right() - tw, pane.box.top() - fm.height() - 3, tw, fm.height() + 2);
        if (at.left() < 0) at.moveLeft(0);
        p.setPen(QPen(c, 1));
        p.setBrush(QColor(255, 255, 255, 235));
        p.drawRoundedRect(at, 3, 3);
        p.setPen(kText);
        p.drawText(at, Qt::AlignCenter, text);
    }
}

void TrendChart::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Invalidate();
}

// Font changes move the layout and palette changes the background, so both need a new frame and
// picture.
void TrendChart::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) Invalidate();
}

// Inverse of the painter's time mapping: with the plot at left 60 and 1000 px wide over 60000 ms,
// x 560 gives FromMs + 30000.
long long TrendChart::TimeAt(double x, const Frame& f) const
{
    return f.span.FromMs
        + std::llround((x - f.plot.left()) / std::max(1, f.plot.width()) * static_cast<double>(f.span.Length()));
}

// Keeps the time under x at the same share of the span: zooming a 60000 ms span by 0.8 at a
// quarter of the way gives 48000 ms starting 12000 ms before that time. Show clamps the length
// again.
void TrendChart::ZoomAbout(double x, double factor)
{
    const Frame& f = Current();
    const long long at = TimeAt(x, f);
    const double share = static_cast<double>(at - shown_.FromMs) / static_cast<double>(std::max(1LL, shown_.Length()));
    const long long len =
        std::clamp(std::llround(static_cast<double>(shown_.Length()) * factor), kMinSpanMs, LongestSpan());
    const long long from = at - std::llround(share * static_cast<double>(len));
    Show({from, from + len}, true);
}

// Only presses inside the plot count: the middle button or shift with the left button pans, the
// plain left button draws a zoom box, any other button is ignored. dragStart_ keeps the span the
// drag began from.
void TrendChart::mousePressEvent(QMouseEvent* event)
{
    const Frame& f = Current();
    const QPoint at = event->position().toPoint();
    if (at.x() < f.plot.left() || at.x() > f.plot.right() || at.y() < f.plot.top() || at.y() > f.plot.bottom()) return;
    if (event->button() == Qt::MiddleButton
        || (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier))) {
        drag_ = Drag::Pan;
        setCursor(Qt::ClosedHandCursor);
    } else if (event->button() == Qt::LeftButton) {
        drag_ = Drag::Box;
    } else {
        return;
    }
    dragFrom_ = dragTo_ = at;
    dragStart_ = shown_;
    event->accept();
}

// The pointer is stored so seriesChanged can read under it again. A pan shifts the span from where
// the drag began by pixels times ms per pixel, so dragging right shows earlier times, and the
// whole picture changes; a box drag only repaints the band.
void TrendChart::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    pointer_ = at;
    pointerIn_ = true;
    if (drag_ == Drag::Pan) {
        dragTo_ = at;
        const double perPx = static_cast<double>(dragStart_.Length()) / std::max(1, Current().plot.width());
        const long long shift = std::llround((dragTo_.x() - dragFrom_.x()) * perPx);
        shown_ = {dragStart_.FromMs - shift, dragStart_.ToMs - shift};
        Invalidate();
    } else if (drag_ == Drag::Box) {
        dragTo_ = at;
        update();
    }
    Pick(at);
}

// A pan tells listeners only when the span moved; a box at least 5 px wide zooms to the times
// under its edges.
void TrendChart::mouseReleaseEvent(QMouseEvent* event)
{
    const Drag was = drag_;
    drag_ = Drag::None;
    setCursor(Qt::CrossCursor);
    if (was == Drag::Pan) {
        if (shown_ != dragStart_) emit spanChanged();
    } else if (was == Drag::Box) {
        dragTo_ = event->position().toPoint();
        const Frame& f = Current();
        const int a = std::clamp(std::min(dragFrom_.x(), dragTo_.x()), f.plot.left(), f.plot.right());
        const int b = std::clamp(std::max(dragFrom_.x(), dragTo_.x()), f.plot.left(), f.plot.right());
        // A short drag is a click, not a zoom.
        if (b - a >= 5) Show({TimeAt(a, f), TimeAt(b, f)}, true);
        else update();
    }
}

void TrendChart::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Only the left button's double click resets, and it ends any drag it started.
    if (event->button() != Qt::LeftButton) return;
    drag_ = Drag::None;
    resetZoom();
}

void TrendChart::wheelEvent(QWheelEvent* event)
{
    const Frame& f = Current();
    const QPointF at = event->position();
    const int delta = event->angleDelta().y();
    // A wheel turn with no vertical part or outside the plot's columns is left to the parent.
    if (delta == 0 || at.x() < f.plot.left() || at.x() > f.plot.right()) {
        event->ignore();
        return;
    }
    // A notch away from the operator shows four fifths of the span.
    ZoomAbout(at.x(), std::pow(0.8, delta / 120.0));
    event->accept();
}

// With the pointer gone, the reading is cleared and seriesChanged no longer picks again.
void TrendChart::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    pointerIn_ = false;
    ClearReading();
}

// Nothing to clear means no repaint and no signal.
void TrendChart::ClearReading()
{
    if (reading_.Series < 0) return;
    reading_ = ChartReading{};
    update();
    emit readingChanged();
}

// Chooses, by on-screen distance, the valued point nearest the pointer among points within 40 px
// either side, and the nearest valued point on each side beyond that window for sparse series.
// Only points inside the span count, and a pointer outside the plot clears the reading.
void TrendChart::Pick(QPoint at)
{
    const Frame& f = Current();
    if (at.x() < f.plot.left() || at.x() > f.plot.right() || at.y() < f.plot.top() || at.y() > f.plot.bottom()
        || f.span.Length() <= 0) {
        ClearReading();
        return;
    }
    const double perPx = static_cast<double>(f.span.Length()) / std::max(1, f.plot.width());
    auto xOf = [&](long long t) { return f.plot.left() + static_cast<double>(t - f.span.FromMs) / perPx; };
    constexpr int reach = 40; // pixels either side looked at
    ChartReading best;
    double bestDistance = INFINITY;
    for (std::size_t si = 0; si < chart_.Series.size() && si < f.paneOf.size(); ++si) {
        const auto& s = chart_.Series[si];
        const auto& pane = f.panes[static_cast<std::size_t>(f.paneOf[si])];
        const auto& pts = s.Points;
        auto consider = [&](std::size_t i) {
            const ChartPoint& pt = pts[i];
            // A neighbour outside the span is passed over, so the search on that side may find no
            // reading.
            if (pt.TimeMs < f.span.FromMs || pt.TimeMs > f.span.ToMs || !Valued(pt)) return;
            const double dx = xOf(pt.TimeMs) - at.x();
            const double dy = std::clamp(ValueToY(pt.Value, pane.scale, pane.values.top(), pane.values.bottom()),
                                         pane.values.top() - 1, pane.values.bottom() + 1) - at.y();
            // Distance in pixels; on a tie the series met first keeps the reading.
            const double d = std::hypot(dx, dy);
            if (d < bestDistance) {
                bestDistance = d;
                best = {static_cast<int>(si), pt.TimeMs, pt.Value, pt.Status};
            }
        };
        const long long t = TimeAt(at.x(), f);
        const std::size_t a = FirstAtOrAfter(pts, t - std::llround(reach * perPx));
        const std::size_t b = FirstAfter(pts, t + std::llround(reach * perPx));
        for (std::size_t i = a; i < b; ++i) consider(i);
        // Sparse samples: the nearest value on either side, however far.
        for (std::size_t i = a; i-- > 0;)
            if (Valued(pts[i])) { consider(i); break; }
        for (std::size_t i = b; i < pts.size(); ++i)
            if (Valued(pts[i])) { consider(i); break; }
    }
    // An unchanged reading causes no repaint and no signal.
    if (best == reading_) return;
    reading_ = best;
    update();
    emit readingChanged();
}

} // namespace kestro::ui::qt
