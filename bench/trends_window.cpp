// The Trends window over a month of both ends of a link sampled every minute
// (the demo's interval): what choosing the 30-day range costs (reading the
// samples and making the series) and what drawing the chart costs after it.
//
//   QT_QPA_PLATFORM=offscreen nice build/bench/trends_window [--days N] [--interval SECONDS]
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "app/trends_window.h"
#include "support/clock.h"
#include "support/folder.h"
#include "trends/trend_store.h"
#include "ui/qt/screen_window.h"
#include "ui/qt/trend_chart.h"
#include "ui/services.h"

using namespace kestro;

namespace {

// Time of the newest sample. Round k lies k*interval seconds before it, so the oldest round, k =
// rounds-1, is (rounds-1)*interval seconds earlier.
constexpr UtcSeconds kEnd = 1797120000; // 2026-12-13T00:00:00Z

// Reads the calling thread's CPU time and converts seconds and nanoseconds to milliseconds, so 2 s
// and 500000000 ns give 2500.0. Time spent waiting, or in other threads, is not counted.
double CpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Dialogs that never wait. A message is printed to stderr and its callback is dropped, a file
// choice is answered at once with an empty path, and help and modal screens do nothing.
class NoDialogs : public ui::IDialogs {
public:
    void Message(const ui::MessageSpec& box, std::function<void(ui::Answer)>) override
    {
        std::fprintf(stderr, "message: %s\n", box.text.c_str());
    }
    void ChooseFile(const ui::FileSpec&, std::function<void(std::string)> done) override { done(""); }
    void ShowHelp(int) override {}
    void ShowModal(ui::Screen&, std::function<void(ui::ModalResult)>) override {}
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int days = 30, interval = 60;
    // Arguments are read in flag and value pairs. A last flag with no value is ignored, and an
    // unknown flag is skipped together with its value.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--days")) days = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--interval")) interval = std::atoi(argv[i + 1]);
    }
    QTemporaryDir dir;
    // The program folder is the temporary directory with a trailing slash, so files written during
    // the run go there and are removed with it when main returns.
    SetProgramFolder(dir.path().toStdString() + "/");
    FakeClock clock;
    clock.now = {2026, 12, 13, 0, 0, 0, 0};
    clock.utcOffsetMinutes = 0;
    // The fake clock lives on main's stack. That is why it is unset before main returns.
    SetClock(&clock);

    TrendStore::Options options;
    options.gatherMs = 0;
    options.maxWaiting = 100000000; // the month is handed over faster than it is written: keep it all
    TrendStore store(options, nullptr);
    long long count = 0;
    // With the defaults this is 30*86400/60 = 43200 rounds. Each round adds 2 addresses times 3
    // readings, so 259200 samples in all. The cast comes before the multiply so that a large day
    // count does not overflow int.
    const long long rounds = static_cast<long long>(days) * 86400 / interval;
    std::vector<Sample> batch;
    // Counting k down adds the samples oldest first, in rising time.
    for (long long k = rounds - 1; k >= 0; --k) {
        const UtcSeconds t = kEnd - k * interval;
        for (const char* address : {"1100", "1104"}) {
            // Eb/No swings 0.6 either side of 9.5. In runs of 97 rounds out of every 1067 (where
            // (k/97)%11 is 0) it drops by 5, which puts dips in the chart. At 9.5 the BER below is
            // 10^-(1.2+7.41) = 10^-8.61.
            const double ebno = 9.5 + 0.6 * std::sin(static_cast<double>(t) / 13751.0) - ((k / 97) % 11 == 0 ? 5 : 0);
            for (const auto& [r, v] : {std::pair{Reading::EbNo, ebno}, std::pair{Reading::Ber, std::pow(10.0, -(1.2 + 0.78 * ebno))},
                                       std::pair{Reading::EbNoAlarm, 6.0}}) {
                Sample s;
                s.time = t;
                s.address = address;
                s.link = "1";
                // The address's last character picks the end: "1100" is local and "1104" is
                // distant.
                s.end = address[3] == '0' ? "local" : "distant";
                s.model = "710";
                s.reading = r;
                s.value = v;
                batch.push_back(std::move(s));
            }
        }
        // Rounds add 6 samples each, so the batch is handed over at its first size of 50000 or
        // more, which is 50004. clear() puts the moved-from vector back in a known empty state.
        if (batch.size() >= 50000) {
            count += static_cast<long long>(batch.size());
            store.Add(std::move(batch));
            batch.clear();
        }
    }
    // The remainder goes in after the loop: 9180 samples with the defaults. The store is flushed
    // before the window reads from it.
    count += static_cast<long long>(batch.size());
    store.Add(std::move(batch));
    store.Flush();
    std::printf("%lld samples: 2 units, %d days every %d s, Eb/No, BER and the alarm level\n", count, days, interval);

    NoDialogs dialogs;
    TTrendsWindow screen(store, dialogs);
    screen.ChkUtc.Checked = true;
    ui::qt::ScreenWindow win(screen);
    win.Activate();
    // Pending events, such as those from Activate, are handled before the chart is looked up and
    // rendered.
    QApplication::processEvents();
    auto* chart = win.findChild<ui::qt::TrendChart*>("ChartTrends");
    screen.GridUnits.Selected = {1100, 1104};
    // Each pass first switches to the day range and pushes it, so that every timed month click
    // starts from a different range.
    for (int pass = 0; pass < 3; ++pass) {
        screen.RgRange.ItemIndex = TTrendsWindow::Day;
        screen.RgRangeClick();
        win.binder().Push();
        screen.RgRange.ItemIndex = TTrendsWindow::Month;
        const double t0 = CpuMs();
        screen.RgRangeClick(); // reads both units' month and makes four series
        const double t1 = CpuMs();
        // The second measure covers pushing the screen's state to the widgets as well as the
        // render.
        win.binder().Push();
        const QImage image = chart->renderImage(chart->size());
        const double t2 = CpuMs();
        std::size_t points = 0;
        for (const auto& s : screen.ChartTrends.Series) points += s.Points.size();
        std::printf("30-day range: read and series %.1f ms CPU, drawn at %dx%d %.1f ms CPU (%zu points in %zu series)\n",
                    t1 - t0, image.width(), image.height(), t2 - t1, points, screen.ChartTrends.Series.size());
    }
    // A minute on: the range follows the clock, reading only the last minutes again.
    for (int pass = 0; pass < 3; ++pass) {
        // Successive passes advance the fake clock by one minute each, and the refresh handler is
        // called directly, as its timer would call it.
        clock.now.minute += 1;
        const double t0 = CpuMs();
        screen.RefreshTimerTimer();
        const double t1 = CpuMs();
        std::printf("a minute on: the month followed in %.1f ms CPU\n", t1 - t0);
    }
    SetClock(nullptr);
    return 0;
}
