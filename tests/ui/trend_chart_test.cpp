// The trend chart: what each pixel column keeps of the samples, where values and
// times stand on the axes, and the real widget under the operator's mouse:
// zooming, panning, resetting, the cross-hair, and the picture it saves.
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/common/temp_folder.h"
#include "ui/qt/screen_window.h"
#include "ui/qt/trend_chart.h"

namespace kestro::ui::qt {
namespace {

constexpr long long kMinute = 60 * 1000;
constexpr long long kHour = 60 * kMinute;
constexpr long long kDay = 24 * kHour;
constexpr long long kT0 = 1797120000000LL; // 2026-12-13 00:00 UTC, a Sunday
const double kNone = std::numeric_limits<double>::quiet_NaN();

ChartPoint At(double minutes, double value, SampleStatus status = SampleStatus::Ok)
{
    return {kT0 + std::llround(minutes * kMinute), value, status};
}

// ---------------------------------------------------------------------------
// Envelopes: ten one-minute columns from kT0 unless a case says otherwise.

// One character per column: '.' nothing drawn, 'o' a value the line does not
// reach from the left, '-' a value the line runs on to.
std::string Shape(const Envelope& e)
{
    std::string s;
    for (const auto& c : e.columns) s += !c.has ? '.' : c.joinsPrev ? '-' : 'o';
    return s;
}
// 'n' no answer, 'u' unlocked, 'a' above range, ' ' none.
std::string Marks(const Envelope& e)
{
    std::string s;
    for (const auto& c : e.columns) s += c.noAnswer ? 'n' : c.unlocked ? 'u' : c.aboveRange ? 'a' : ' ';
    return s;
}

struct ColumnValues {
    int column;
    double min, max, first, last;
};

struct EnvelopeCase {
    const char* what;
    std::vector<ChartPoint> points;
    long long intervalMs;
    TimeSpan span;
    std::string shape, marks;
    std::vector<ColumnValues> values;
};

std::vector<ChartPoint> EveryTenSecondsWithASpike()
{
    std::vector<ChartPoint> pts;
    for (int i = 0; i < 60; ++i) pts.push_back(At(i / 6.0, 5));
    pts[20].Value = 15; // 3 min 20 s: inside column 3
    return pts;
}

TEST(TrendChartEnvelope, EachColumnKeepsWhatFellInItAndTheLineBreaksOnlyWhereNothingAnswered)
{
    const TimeSpan ten{kT0, kT0 + 10 * kMinute};
    const EnvelopeCase cases[] = {
        {"a spike among six samples a column is kept", EveryTenSecondsWithASpike(), 0, ten, "o---------",
         "          ", {{3, 5, 15, 5, 5}, {4, 5, 5, 5, 5}}},
        {"an unanswered poll between two values breaks the line",
         {At(0.5, 5), At(1.5, kNone, SampleStatus::NoAnswer), At(2.5, 6)}, 0, ten, "o.o.......", " n        ",
         {{0, 5, 5, 5, 5}, {2, 6, 6, 6, 6}}},
        {"a reading not available or refused does not",
         {At(0.5, 5), At(1.5, kNone, SampleStatus::NotAvailable), At(2.5, kNone, SampleStatus::Refused), At(3.5, 7)},
         0, ten, "o..-......", "          ", {{3, 7, 7, 7, 7}}},
        {"a silence longer than three intervals breaks it",
         {At(0.5, 5), At(1.5, 5), At(4.5, 5), At(8.5, 5)}, kMinute, ten, "o-..-...o.", "          ", {}},
        {"readings without a value are no silence",
         {At(0.5, 5), At(1.5, kNone, SampleStatus::Unlocked), At(2.5, kNone, SampleStatus::Refused),
          At(3.5, kNone, SampleStatus::Unlocked), At(4.5, kNone, SampleStatus::NotAvailable), At(5.5, 6)},
         kMinute, ten, "o....-....", " uuuu     ", {}},
        {"unlocked from its reading until the next one, the line going on across",
         {At(1.5, 8), At(2.5, kNone, SampleStatus::Unlocked), At(3.5, kNone, SampleStatus::Unlocked), At(5.5, 9)}, 0,
         ten, ".o...-....", "  uuuu    ", {{5, 9, 9, 9, 9}}},
        {"an unlocked reading followed by a silence is shaded at its own time only",
         {At(1.5, kNone, SampleStatus::Unlocked), At(7.5, 9)}, kMinute, ten, ".......o..", " u        ", {}},
        {"an unlocked reading with a value is drawn",
         {At(1.5, 8), At(2.5, 3, SampleStatus::Unlocked)}, 0, ten, ".o-.......", "  u       ", {{2, 3, 3, 3, 3}}},
        {"above the range: a value at the bound, marked",
         {At(3.5, 12), At(4.5, 16, SampleStatus::AboveRange)}, 0, ten, "...o-.....", "    a     ", {{4, 16, 16, 16, 16}}},
        {"a single sample", {At(4.5, 7)}, 0, ten, "....o.....", "          ", {{4, 7, 7, 7, 7}}},
        {"no samples", {}, 0, ten, "..........", "          ", {}},
        {"a column's first and last are where the line comes in and goes out",
         {At(6.1, 4), At(6.4, 9), At(6.6, 1), At(6.9, 3)}, 0, ten, "......o...", "          ", {{6, 1, 9, 4, 3}}},
    };
    for (const auto& c : cases) {
        ChartSeries s;
        s.Points = c.points;
        s.IntervalMs = c.intervalMs;
        const Envelope e = ComputeEnvelope(s, c.span, 10);
        EXPECT_EQ(Shape(e), c.shape) << c.what;
        EXPECT_EQ(Marks(e), c.marks) << c.what;
        for (const auto& v : c.values) {
            const auto& col = e.columns.at(static_cast<std::size_t>(v.column));
            EXPECT_EQ(col.min, v.min) << c.what << ", column " << v.column;
            EXPECT_EQ(col.max, v.max) << c.what << ", column " << v.column;
            EXPECT_EQ(col.first, v.first) << c.what << ", column " << v.column;
            EXPECT_EQ(col.last, v.last) << c.what << ", column " << v.column;
        }
    }
}

TEST(TrendChartEnvelope, TheLineRunsOnToValuesOutsideTheSpanUnlessAPollWentUnanswered)
{
    const TimeSpan span{kT0 + 10 * kMinute, kT0 + 20 * kMinute};
    ChartSeries across;
    across.Points = {At(5, 4), At(25, 6)}; // nothing inside: the line crosses the whole span
    Envelope e = ComputeEnvelope(across, span, 10);
    EXPECT_EQ(Shape(e), "..........");
    ASSERT_TRUE(e.before && e.after);
    EXPECT_DOUBLE_EQ(e.before->column, -5);
    EXPECT_EQ(e.before->value, 4);
    EXPECT_DOUBLE_EQ(e.after->column, 15);
    EXPECT_EQ(e.after->value, 6);

    ChartSeries broken;
    broken.Points = {At(5, 4), At(8, kNone, SampleStatus::NoAnswer), At(12.5, 5), At(19.5, 5),
                     At(21, kNone, SampleStatus::NoAnswer), At(25, 6)};
    e = ComputeEnvelope(broken, span, 10);
    EXPECT_EQ(Shape(e), "..o......-");
    EXPECT_FALSE(e.before);
    EXPECT_FALSE(e.after);

    // Unlocked since before the span: shaded from its left edge.
    ChartSeries unlocked;
    unlocked.Points = {At(8, kNone, SampleStatus::Unlocked), At(13.5, 9)};
    e = ComputeEnvelope(unlocked, span, 10);
    EXPECT_EQ(Marks(e), "uuuu      ");
}

// ---------------------------------------------------------------------------
// Axes.

TEST(TrendChartAxes, ValueAxesHaveRoundEndsAndBerItsDecades)
{
    struct Case {
        double min, max;
        bool log;
        int ticks;
        double lo, hi, step;
    } const cases[] = {
        {3.2, 11.7, false, 5, 2, 12, 2},      // 8.5 dB over 5 steps: 1.7, rounded up to 2
        {0, 10, false, 5, 0, 10, 2},
        {-0.3, 0.4, false, 5, -0.4, 0.4, 0.2},
        {4, 16, false, 3, 0, 20, 5},          // 12 over 3: 4, rounded up to 5
        {3e-7, 2e-4, true, 5, 1e-7, 1e-3, 10},
        {1e-6, 1e-6, true, 5, 1e-6, 1e-5, 10}, // one value still gets a decade
        {1e-8, 1e-4, true, 5, 1e-8, 1e-4, 10},
    };
    for (const auto& c : cases) {
        const ValueScale s = NiceScale(c.min, c.max, c.log, c.ticks);
        EXPECT_NEAR(s.lo, c.lo, std::fabs(c.lo) * 1e-9 + 1e-12) << c.min << ".." << c.max;
        EXPECT_NEAR(s.hi, c.hi, std::fabs(c.hi) * 1e-9 + 1e-12) << c.min << ".." << c.max;
        EXPECT_NEAR(s.step, c.step, c.step * 1e-9) << c.min << ".." << c.max;
    }
}

TEST(TrendChartAxes, ValuesStandWhereTheirAxisPutsThem)
{
    const ValueScale ber{1e-8, 1e-2, 10, true};
    const ValueScale db{0, 12, 2, false};
    struct Case {
        double value;
        const ValueScale& scale;
        double top, bottom, y;
    } const cases[] = {
        {1e-5, ber, 0, 600, 300},  // half way through six decades
        {1e-8, ber, 0, 600, 600},
        {1e-2, ber, 0, 600, 0},
        {1e-7, ber, 0, 600, 500},
        {0, ber, 0, 600, 600},     // no error at all: at the floor of the axis
        {6, db, 100, 400, 250},    // an alarm level of 6 dB on 0..12 dB
        {3, db, 100, 400, 325},
    };
    for (const auto& c : cases) EXPECT_NEAR(ValueToY(c.value, c.scale, c.top, c.bottom), c.y, 1e-6) << c.value;
}

TEST(TrendChartAxes, TimeLabelsSuitTheSpan)
{
    struct Case {
        const char* what;
        TimeSpan span;
        int width, spacing;
        std::size_t count;
        std::vector<TimeTick> some; // index in `ticks` given by position: first, second, last
        std::size_t at2;            // index of the third example
    };
    // 1 h over 1200 px, labels 80 px apart at least: 15 at most, so 4 min at least -> 5 min.
    // 24 h: 1.6 h at least -> 2 h, the date under midnight.
    // 7 days with 100 px apart: 14 h at least -> days.
    // 30 days: 2 days at least -> the 1st, 3rd, ... 29th.
    // A year: 24.3 days at least -> months.
    const Case cases[] = {
        {"an hour", {kT0, kT0 + kHour}, 1200, 80, 13,
         {{kT0, "00:00", "13 Dec"}, {kT0 + 5 * kMinute, "00:05", ""}, {kT0 + kHour, "01:00", ""}}, 12},
        {"a day", {kT0 + 6 * kHour, kT0 + 30 * kHour}, 1200, 80, 13,
         {{kT0 + 6 * kHour, "06:00", "13 Dec"}, {kT0 + 8 * kHour, "08:00", ""}, {kT0 + 24 * kHour, "00:00", "14 Dec"}}, 9},
        {"a week", {kT0, kT0 + 7 * kDay}, 1200, 100, 8,
         {{kT0, "Sun 13 Dec", "2026"}, {kT0 + kDay, "Mon 14 Dec", ""}, {kT0 + 7 * kDay, "Sun 20 Dec", ""}}, 7},
        {"a month", {1796083200000LL, 1798675200000LL}, 1200, 80, 15,
         {{1796083200000LL, "Tue 1 Dec", "2026"}, {1796083200000LL + 2 * kDay, "Thu 3 Dec", ""},
          {1796083200000LL + 28 * kDay, "Tue 29 Dec", ""}}, 14},
        {"a year", {1767225600000LL, 1798761600000LL}, 1200, 80, 13,
         {{1767225600000LL, "Jan", "2026"}, {1767225600000LL + 31 * kDay, "Feb", ""}, {1798761600000LL, "Jan", "2027"}}, 12},
    };
    for (const auto& c : cases) {
        const auto ticks = TimeTicks(c.span, c.width, c.spacing, true);
        ASSERT_EQ(ticks.size(), c.count) << c.what;
        const std::size_t index[] = {0, 1, c.at2};
        for (std::size_t k = 0; k < 3; ++k) {
            const TimeTick& got = ticks[index[k]];
            EXPECT_EQ(got.ms, c.some[k].ms) << c.what << " tick " << index[k];
            EXPECT_EQ(got.time, c.some[k].time) << c.what << " tick " << index[k];
            EXPECT_EQ(got.date, c.some[k].date) << c.what << " tick " << index[k];
        }
    }
}

// ---------------------------------------------------------------------------
// The widget, through the binder, as a screen holds it.

class TrendScreen : public Screen {
public:
    TrendScreen()
    {
        Caption = "Trends";
        KCONTROL(Trend);
        Trend.Utc = true;
        Trend.OnChange = [this] { ++spans; };
        Trend.OnReading = [this] { ++readings; };
    }
    std::vector<Place> Layout() const override { return {{"Trend", "", 0, 0}}; }
    void OperatorAction() override { ++actions; }
    Chart Trend;
    int spans = 0, readings = 0, actions = 0;
};

// A coloured pixel: a line or a mark, not the white, grey or shading behind it.
bool Inked(QRgb c)
{
    const int hi = std::max({qRed(c), qGreen(c), qBlue(c)}), lo = std::min({qRed(c), qGreen(c), qBlue(c)});
    return hi - lo > 60;
}

struct Shown {
    TrendScreen s;
    ScreenWindow win{s};
    TrendChart* chart = nullptr;

    explicit Shown(std::vector<ChartSeries> series, TimeSpan range = {kT0, kT0 + 10 * kHour})
    {
        s.Trend.Series = std::move(series);
        s.Trend.Version = 1;
        s.Trend.SetRange(range);
        win.binder().Push();
        win.resize(900, 520);
        win.show();
        QApplication::processEvents();
        chart = win.findChild<TrendChart*>("Trend");
    }
    QRect plot() const { return chart->plotArea(); }
    // Where a time stands on the widget, worked out from the plot's edges.
    int X(long long t, TimeSpan span) const
    {
        return plot().left()
            + static_cast<int>(std::lround(static_cast<double>(t - span.FromMs) / span.Length() * plot().width()));
    }
    void Wheel(QPoint at, int delta)
    {
        QWheelEvent e(at, chart->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(chart, &e);
    }
};

ChartSeries Steady(double value, long long from, long long to, long long step)
{
    ChartSeries s;
    s.Name = "1100 LAGOS-1 Eb/No";
    s.Unit = "dB";
    for (long long t = from; t <= to; t += step) s.Points.push_back({t, value, SampleStatus::Ok});
    return s;
}

TEST(TrendChartWidget, IsBuiltByTheBinderUnderTheControlsName)
{
    Shown w({Steady(9, kT0, kT0 + 10 * kHour, 5 * kMinute)});
    ASSERT_NE(w.chart, nullptr);
    EXPECT_EQ(w.chart->shown(), (TimeSpan{kT0, kT0 + 10 * kHour}));
    EXPECT_TRUE(w.chart->toolTip().contains("Shift+drag")) << "the tooltip says how to pan";
    EXPECT_TRUE(w.chart->toolTip().contains("Wheel"));
}

TEST(TrendChartWidget, WheelZoomsAboutThePointerWithinItsLimits)
{
    Shown w({Steady(9, kT0, kT0 + 10 * kHour, 5 * kMinute)});
    const TimeSpan range = w.s.Trend.Range;
    // A quarter of the way in (2 h 30 min); one notch shows 8 h with that time still a quarter in.
    const QPoint quarter(w.plot().left() + w.plot().width() / 4, w.plot().center().y());
    const int actions = w.s.actions;
    w.Wheel(quarter, 120);
    const long long onePixel = range.Length() / w.plot().width() + 1;
    EXPECT_EQ(w.s.Trend.Shown.Length(), 8 * kHour);
    EXPECT_NEAR(static_cast<double>(w.s.Trend.Shown.FromMs), static_cast<double>(kT0 + 30 * kMinute), 2.0 * onePixel);
    EXPECT_EQ(w.s.spans, 1) << "the view hears of the new span";
    EXPECT_GT(w.s.actions, actions) << "zooming is the operator's action";
    EXPECT_EQ(w.chart->shown(), w.s.Trend.Shown);

    w.Wheel(quarter, -120); // back out: 8 h * 1.25
    EXPECT_EQ(w.s.Trend.Shown.Length(), 10 * kHour);

    for (int i = 0; i < 40; ++i) w.Wheel(quarter, -120);
    EXPECT_EQ(w.s.Trend.Shown.Length(), 40 * kHour) << "out to four times the range, no further";
    for (int i = 0; i < 80; ++i) w.Wheel(quarter, 120);
    EXPECT_EQ(w.s.Trend.Shown.Length(), kMinute) << "in to a minute, no further";
}

TEST(TrendChartWidget, DraggingZoomsToTheStretchShiftDraggingPansDoubleClickResets)
{
    Shown w({Steady(9, kT0, kT0 + 10 * kHour, 5 * kMinute)});
    const TimeSpan range = w.s.Trend.Range;
    const long long onePixel = range.Length() / w.plot().width() + 1;
    const int y = w.plot().center().y();

    // A drag from 2 h to 5 h shows 2 h to 5 h.
    QTest::mousePress(w.chart, Qt::LeftButton, Qt::NoModifier, QPoint(w.X(kT0 + 2 * kHour, range), y));
    QTest::mouseMove(w.chart, QPoint(w.X(kT0 + 4 * kHour, range), y));
    QTest::mouseRelease(w.chart, Qt::LeftButton, Qt::NoModifier, QPoint(w.X(kT0 + 5 * kHour, range), y));
    EXPECT_NEAR(static_cast<double>(w.s.Trend.Shown.FromMs), static_cast<double>(kT0 + 2 * kHour), 1.0 * onePixel);
    EXPECT_NEAR(static_cast<double>(w.s.Trend.Shown.ToMs), static_cast<double>(kT0 + 5 * kHour), 1.0 * onePixel);
    EXPECT_EQ(w.s.spans, 1);

    // A drag of a few pixels is a click: nothing changes.
    const TimeSpan zoomed = w.s.Trend.Shown;
    QTest::mousePress(w.chart, Qt::LeftButton, Qt::NoModifier, QPoint(w.plot().left() + 100, y));
    QTest::mouseRelease(w.chart, Qt::LeftButton, Qt::NoModifier, QPoint(w.plot().left() + 103, y));
    EXPECT_EQ(w.s.Trend.Shown, zoomed);
    EXPECT_EQ(w.s.spans, 1);

    // Shift+drag 100 px to the right shows what came 100 px' worth earlier.
    const double perPixel = static_cast<double>(zoomed.Length()) / w.plot().width();
    const QPoint from(w.plot().left() + 200, y);
    QTest::mousePress(w.chart, Qt::LeftButton, Qt::ShiftModifier, from);
    QTest::mouseMove(w.chart, from + QPoint(50, 0));
    QTest::mouseMove(w.chart, from + QPoint(100, 0));
    EXPECT_EQ(w.s.spans, 1) << "the view hears of a pan when it ends";
    QTest::mouseRelease(w.chart, Qt::LeftButton, Qt::ShiftModifier, from + QPoint(100, 0));
    EXPECT_NEAR(static_cast<double>(w.s.Trend.Shown.FromMs), zoomed.FromMs - 100 * perPixel, 2);
    EXPECT_EQ(w.s.Trend.Shown.Length(), zoomed.Length());
    EXPECT_EQ(w.s.spans, 2);

    // The middle button pans too.
    const TimeSpan panned = w.s.Trend.Shown;
    QTest::mousePress(w.chart, Qt::MiddleButton, Qt::NoModifier, from);
    QTest::mouseMove(w.chart, from - QPoint(40, 0));
    QTest::mouseRelease(w.chart, Qt::MiddleButton, Qt::NoModifier, from - QPoint(40, 0));
    EXPECT_NEAR(static_cast<double>(w.s.Trend.Shown.FromMs), panned.FromMs + 40 * perPixel, 2);
    EXPECT_EQ(w.s.spans, 3);

    // A double click goes back to the chosen range.
    QTest::mouseDClick(w.chart, Qt::LeftButton, Qt::NoModifier, QPoint(w.plot().left() + 300, y));
    EXPECT_EQ(w.s.Trend.Shown, range);
    EXPECT_EQ(w.chart->shown(), range);
    EXPECT_EQ(w.s.spans, 4);
}

TEST(TrendChartWidget, TheViewSetsTheSpanAndResetsIt)
{
    Shown w({Steady(9, kT0, kT0 + 10 * kHour, 5 * kMinute)});
    w.s.Trend.Shown = {kT0 + kHour, kT0 + 2 * kHour};
    w.win.binder().Push();
    EXPECT_EQ(w.chart->shown(), (TimeSpan{kT0 + kHour, kT0 + 2 * kHour}));
    w.s.Trend.Reset();
    w.win.binder().Push();
    EXPECT_EQ(w.chart->shown(), (TimeSpan{kT0, kT0 + 10 * kHour}));

    // A new range (the operator chose 24 h) is what the next double click comes back to.
    w.s.Trend.SetRange({kT0 - 14 * kHour, kT0 + 10 * kHour});
    w.win.binder().Push();
    w.Wheel(w.plot().center(), 240);
    QTest::mouseDClick(w.chart, Qt::LeftButton, Qt::NoModifier, w.plot().center());
    EXPECT_EQ(w.s.Trend.Shown, (TimeSpan{kT0 - 14 * kHour, kT0 + 10 * kHour}));
    EXPECT_EQ(w.s.spans, 2) << "the view's own changes are not told back to it";
}

TEST(TrendChartWidget, CrossHairReadsTheNearestPointWithoutCountingAsAnAction)
{
    const TimeSpan hour{kT0, kT0 + kHour};
    ChartSeries high = Steady(10, kT0, kT0 + kHour, 10 * kMinute);
    ChartSeries low = Steady(0, kT0, kT0 + kHour, 10 * kMinute);
    low.Name = "1102 LAGOS-1 Eb/No";
    Shown w({high, low}, hour);
    ASSERT_EQ(w.chart->paneCount(), 1) << "one unit, one pane";
    const QRectF va = w.chart->valueArea(0);
    const int actions = w.s.actions;

    // At 12 min near the top: the high series' sample of 10 min.
    QTest::mouseMove(w.chart, QPoint(w.X(kT0 + 12 * kMinute, hour), static_cast<int>(va.top()) + 2));
    EXPECT_EQ(w.s.Trend.Reading, (ChartReading{0, kT0 + 10 * kMinute, 10, SampleStatus::Ok}));
    EXPECT_EQ(w.s.readings, 1);
    // At 17 min near the bottom: the low series' sample of 20 min.
    QTest::mouseMove(w.chart, QPoint(w.X(kT0 + 17 * kMinute, hour), static_cast<int>(va.bottom()) - 2));
    EXPECT_EQ(w.s.Trend.Reading, (ChartReading{1, kT0 + 20 * kMinute, 0, SampleStatus::Ok}));
    EXPECT_EQ(w.s.readings, 2);
    // A pixel further on reads the same point: the view is not told again.
    QTest::mouseMove(w.chart, QPoint(w.X(kT0 + 17 * kMinute, hour) + 1, static_cast<int>(va.bottom()) - 2));
    EXPECT_EQ(w.s.readings, 2);
    EXPECT_EQ(w.s.actions, actions) << "pointing is no operator action";

    // New samples under a resting pointer are read again once they are on show.
    w.s.Trend.Series = {high};
    ++w.s.Trend.Version;
    w.win.binder().Push();
    QApplication::processEvents();
    EXPECT_EQ(w.s.Trend.Reading, (ChartReading{0, kT0 + 20 * kMinute, 10, SampleStatus::Ok}));
    EXPECT_EQ(w.s.readings, 3);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w.chart, &leave);
    EXPECT_EQ(w.s.Trend.Reading.Series, -1);
    EXPECT_EQ(w.s.readings, 4);
}

TEST(TrendChartWidget, AlarmLevelAndBerDecadesAreDrawnWhereTheirAxesPutThem)
{
    const TimeSpan hour{kT0, kT0 + kHour};
    // Eb/No 0 at the start and 10 after it: the axis runs 0..10 dB whatever its
    // steps; the alarm level of 4 dB stands 0.4 of the way up.
    ChartSeries ebno = Steady(10, kT0, kT0 + kHour, kMinute);
    ebno.Points.front().Value = 0;
    ebno.HasThreshold = true;
    ebno.Threshold = 4;
    // BER 1E-8 first, 1E-4 last, 1E-6 between: four decades, 1E-6 in their middle.
    ChartSeries ber = Steady(1e-6, kT0, kT0 + kHour, kMinute);
    ber.Name = "1100 LAGOS-1 BER";
    ber.Unit = "";
    ber.LogScale = true;
    ber.Points.front().Value = 1e-8;
    ber.Points.back().Value = 1e-4;
    Shown w({ebno, ber}, hour);
    ASSERT_EQ(w.chart->paneCount(), 2);
    EXPECT_EQ(w.chart->paneScale(0).lo, 0);
    EXPECT_EQ(w.chart->paneScale(0).hi, 10);
    EXPECT_NEAR(w.chart->paneScale(1).lo, 1e-8, 1e-20);
    EXPECT_NEAR(w.chart->paneScale(1).hi, 1e-4, 1e-16);

    const QImage image = w.chart->grab().toImage();
    // The share of a row's pixels that are drawn on, looking one pixel either side.
    auto inkedShare = [&](double y) {
        const QRect plot = w.plot();
        int inked = 0, all = 0;
        for (int x = plot.left() + 20; x < plot.right() - 20; ++x, ++all) {
            bool any = false;
            for (int dy = -1; dy <= 1; ++dy) any = any || Inked(image.pixel(x, static_cast<int>(std::lround(y)) + dy));
            inked += any;
        }
        return static_cast<double>(inked) / all;
    };
    const QRectF db = w.chart->valueArea(0), log = w.chart->valueArea(1);
    const double alarmY = db.bottom() - 0.4 * db.height();
    EXPECT_GT(inkedShare(alarmY), 0.45) << "a dashed line at 4 dB";
    EXPECT_LT(inkedShare(db.bottom() - 0.7 * db.height()), 0.05) << "nothing at 7 dB";
    EXPECT_GT(inkedShare(log.center().y()), 0.9) << "the BER line at 1E-6";
    EXPECT_LT(inkedShare(log.bottom() - 0.75 * log.height()), 0.05) << "nothing at 1E-5";
}

TEST(TrendChartWidget, ASpikeSurvivesAMonthOfSamplesInAFewHundredPixels)
{
    // 30 days of 5-minute samples at 5 dB, one of 15 dB at day 17: about ten
    // samples fall in each pixel column.
    const TimeSpan month{kT0, kT0 + 30 * kDay};
    ChartSeries s = Steady(5, kT0, kT0 + 30 * kDay, 5 * kMinute);
    const std::size_t spike = 17 * 288 + 100;
    s.Points[spike].Value = 15;
    Shown w({s}, month);
    const QImage image = w.chart->grab().toImage();
    const QRectF va = w.chart->valueArea(0);
    auto topInk = [&](int x) {
        for (int y = static_cast<int>(va.top()) - 2; y <= static_cast<int>(va.bottom()) + 2; ++y)
            if (Inked(image.pixel(x, y))) return y;
        return -1;
    };
    const int flat = topInk(w.plot().left() + 40);
    ASSERT_GT(flat, 0);
    const int x = w.X(s.Points[spike].TimeMs, month);
    int highest = flat;
    for (int dx = -1; dx <= 1; ++dx) {
        const int y = topInk(x + dx);
        if (y >= 0) highest = std::min(highest, y);
    }
    // 15 dB stands at least half the pane's height above 5 dB on any axis holding both.
    EXPECT_LT(highest, flat - va.height() / 2) << "the spike is drawn";
    EXPECT_NEAR(topInk(x + 30), flat, 2) << "and only where it was";
}

TEST(TrendChartWidget, SavesAPictureOfItsSize)
{
    test::TempFolder folder;
    Shown w({Steady(9, kT0, kT0 + 10 * kHour, 5 * kMinute)});
    std::string error;
    ASSERT_TRUE(w.s.Trend.SavePng(folder.file("trend.png"), error)) << error;
    const QImage saved(QString::fromStdString(folder.file("trend.png")));
    ASSERT_FALSE(saved.isNull()) << "a PNG that reads back";
    EXPECT_EQ(saved.size(), w.chart->size());
    int inked = 0;
    for (int x = 0; x < saved.width(); x += 3) inked += Inked(saved.pixel(x, w.X(kT0, w.s.Trend.Shown) >= 0 ? static_cast<int>(w.chart->valueArea(0).center().y()) : 0));
    EXPECT_GT(inked, 10) << "the series is in the picture";

    EXPECT_FALSE(w.s.Trend.SavePng(folder.file("no such folder/trend.png"), error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(folder.exists("no such folder/trend.png"));

    Chart alone; // not on show
    error.clear();
    EXPECT_FALSE(alone.SavePng(folder.file("alone.png"), error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(folder.exists("alone.png"));
}

TEST(TrendChartWidget, NothingToDrawDoesNotHurt)
{
    // No series, no range at all.
    TrendScreen bare;
    ScreenWindow win(bare);
    win.resize(600, 400);
    win.show();
    QApplication::processEvents();
    auto* chart = win.findChild<TrendChart*>("Trend");
    ASSERT_NE(chart, nullptr);
    const QPoint mid = chart->rect().center();
    QTest::mouseMove(chart, mid);
    QTest::mousePress(chart, Qt::LeftButton, Qt::NoModifier, mid);
    QTest::mouseRelease(chart, Qt::LeftButton, Qt::NoModifier, mid + QPoint(60, 0));
    QTest::mouseDClick(chart, Qt::LeftButton, Qt::NoModifier, mid);
    EXPECT_FALSE(chart->grab().isNull());

    // An empty series, then a single sample, shown as a dot.
    const TimeSpan hour{kT0, kT0 + kHour};
    ChartSeries empty;
    empty.Name = "empty";
    Shown w({empty}, hour);
    QTest::mouseMove(w.chart, w.plot().center());
    EXPECT_EQ(w.s.Trend.Reading.Series, -1);
    EXPECT_FALSE(w.chart->grab().isNull());

    ChartSeries one = Steady(7, kT0 + 30 * kMinute, kT0 + 30 * kMinute, kMinute);
    w.s.Trend.Series = {one};
    ++w.s.Trend.Version;
    w.win.binder().Push();
    const QImage image = w.chart->grab().toImage();
    const QRectF va = w.chart->valueArea(0);
    const int x = w.X(kT0 + 30 * kMinute, hour);
    int inked = 0;
    for (int dx = -2; dx <= 2; ++dx)
        for (int y = static_cast<int>(va.top()); y <= static_cast<int>(va.bottom()); ++y) inked += Inked(image.pixel(x + dx, y));
    EXPECT_GE(inked, 6) << "a lone sample is a dot";
    QTest::mouseMove(w.chart, QPoint(x, static_cast<int>(va.center().y())));
    EXPECT_EQ(w.s.Trend.Reading, (ChartReading{0, kT0 + 30 * kMinute, 7, SampleStatus::Ok}));
    w.Wheel(w.plot().center(), 120);
    EXPECT_EQ(w.s.Trend.Shown.Length(), 48 * kMinute);

    // Series emptied without a new Version: drawn and pointed at all the same.
    w.s.Trend.Series.clear();
    QTest::mouseMove(w.chart, w.plot().center() + QPoint(5, 5));
    EXPECT_EQ(w.s.Trend.Reading.Series, -1);
    EXPECT_FALSE(w.chart->grab().isNull());
}

} // namespace
} // namespace kestro::ui::qt
