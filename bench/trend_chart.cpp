// The trend chart's drawing time: one series of 30 days at 5-minute sampling and
// of a year at 1-minute sampling, drawn whole into a 1200x400 image (goal: 100 ms
// or less), beside an hour of samples and a day picked out of the year.
//
//   QT_QPA_PLATFORM=offscreen build/bench/trend_chart
//
// With --screenshot PATH it shows a day of a link in a rain fade instead (both
// ends' Eb/No with their alarm levels, the local BER) and writes the window's
// picture to PATH; run it under a real display server:
//
//   QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" build/bench/trend_chart --screenshot out.png
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "ui/qt/trend_chart.h"

using namespace kestro;
using namespace kestro::ui;

namespace {

constexpr long long kMinute = 60 * 1000;
constexpr long long kDay = 24 * 60 * kMinute;
constexpr long long kStart = 1767225600000LL; // 2026-01-01 00:00 UTC

// Eb/No wandering about 9 dB, now and then a fade, a few unanswered polls.
ChartSeries Samples(long long from, long long count, long long step)
{
    ChartSeries s;
    s.Name = "1100 LAGOS-1 Eb/No";
    s.Unit = "dB";
    s.HasThreshold = true;
    s.Threshold = 6;
    s.IntervalMs = step;
    s.Points.reserve(static_cast<std::size_t>(count));
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0, 0.15);
    for (long long i = 0; i < count; ++i) {
        const long long t = from + i * step;
        const double day = std::sin(static_cast<double>(t % kDay) / kDay * 6.2832);
        double v = 9 + 0.6 * day + noise(random);
        SampleStatus st = SampleStatus::Ok;
        if (i % 5000 == 2500) st = SampleStatus::NoAnswer;
        if (i % 3000 > 2900) v -= 5 * std::sin((i % 3000 - 2900) / 100.0 * 3.1416);
        if (v < 4) st = SampleStatus::Unlocked;
        s.Points.push_back({t, st == SampleStatus::NoAnswer ? NAN : v, st});
    }
    return s;
}

struct Figure {
    double best, median;
};

Figure Measure(const Chart& chart, TimeSpan span, int rounds)
{
    ui::qt::TrendChart w(chart);
    w.resize(1200, 400);
    w.setRange(span);
    w.setShown(span);
    std::vector<double> ms;
    QElapsedTimer t;
    for (int i = 0; i < rounds; ++i) {
        t.restart();
        const QImage image = w.renderImage(QSize(1200, 400));
        ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        if (image.isNull()) std::fprintf(stderr, "no image\n");
    }
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2]};
}

// A day of one link in a rain fade over the local station.
void FadeDay(Chart& chart)
{
    const long long from = 1797076800000LL; // 2026-12-12 12:00 UTC
    const long long step = 5 * kMinute;
    ChartSeries local, distant, ber;
    local.Name = "1100 LAGOS-1 local Eb/No";
    distant.Name = "1102 LAGOS-1 distant Eb/No";
    ber.Name = "1100 LAGOS-1 local BER";
    local.Unit = distant.Unit = "dB";
    local.HasThreshold = distant.HasThreshold = true;
    local.Threshold = 6.0;
    distant.Threshold = 5.0;
    ber.LogScale = true;
    local.IntervalMs = distant.IntervalMs = ber.IntervalMs = step;
    std::mt19937 random(11);
    std::normal_distribution<double> noise(0, 0.12);
    for (long long i = 0; i <= 288; ++i) {
        const long long t = from + i * step;
        const double hours = static_cast<double>(i) * 5 / 60; // since noon
        // The fade: from 15:10 to 17:20, deepest about 16:05.
        double fade = 0;
        if (hours > 3.15 && hours < 5.35) fade = 7.8 * std::pow(std::sin((hours - 3.15) / 2.2 * 3.1416), 1.5);
        const double drift = 0.35 * std::sin(hours / 24 * 6.2832);
        const double l = 9.6 + drift - fade + noise(random);
        const double d = 11.2 + drift - 0.45 * fade + noise(random);
        const bool unlocked = l < 2.4;
        local.Points.push_back({t, unlocked ? NAN : l, unlocked ? SampleStatus::Unlocked : SampleStatus::Ok});
        // The distant unit stayed silent for a while in the evening.
        const bool silent = hours > 8.6 && hours < 9.1;
        distant.Points.push_back({t, silent ? NAN : d, silent ? SampleStatus::NoAnswer : SampleStatus::Ok});
        const double b = std::pow(10.0, std::clamp(-1.6 - 0.85 * (l - 2.6), -10.0, -2.0));
        ber.Points.push_back({t, unlocked ? NAN : b, unlocked ? SampleStatus::Unlocked : SampleStatus::Ok});
    }
    chart.Series = {local, distant, ber};
    chart.Utc = true;
    chart.SetRange({from, from + kDay});
    ++chart.Version;
}

int Screenshot(const char* path)
{
    Chart chart;
    FadeDay(chart);
    QWidget window;
    window.setWindowTitle("Trends");
    auto* layout = new QVBoxLayout(&window);
    auto* w = new ui::qt::TrendChart(chart, &window);
    w->setUtc(true);
    w->setRange(chart.Range);
    w->setShown(chart.Shown);
    layout->addWidget(w);
    window.resize(1200, 620);
    window.show();
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    // The cross-hair on the fade's deepest reading.
    const QRect plot = w->plotArea();
    const double at = (4.1 * 60 * kMinute) / static_cast<double>(kDay);
    const QPointF pos(plot.left() + at * plot.width(), w->valueArea(0).bottom() - 40);
    QMouseEvent move(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    if (!window.grab().save(QString::fromLocal8Bit(path))) {
        std::fprintf(stderr, "could not write %s\n", path);
        return 1;
    }
    std::printf("%s\n", path);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc > 2 && std::strcmp(argv[1], "--screenshot") == 0) return Screenshot(argv[2]);

    struct Case {
        const char* what;
        long long count, step;
        TimeSpan shown; // empty: the whole series
    };
    const Case cases[] = {
        {"an hour at 5 minutes", 12, 5 * kMinute, {}},
        {"30 days at 5 minutes", 30 * 288, 5 * kMinute, {}},
        {"a year at 1 minute", 365 * 1440, kMinute, {}},
        {"a day out of that year", 365 * 1440, kMinute, {kStart + 200 * kDay, kStart + 201 * kDay}},
    };
    std::printf("%-26s %9s %12s %12s\n", "drawn into 1200x400", "samples", "best ms", "median ms");
    for (const Case& c : cases) {
        Chart chart;
        chart.Series = {Samples(kStart, c.count, c.step)};
        const TimeSpan whole{kStart, kStart + c.count * c.step};
        const TimeSpan span = c.shown.Length() > 0 ? c.shown : whole;
        const Figure f = Measure(chart, span, 15);
        std::printf("%-26s %9lld %12.1f %12.1f\n", c.what, c.count, f.best, f.median);
    }
    return 0;
}
