// The Trends window as real widgets over a real "Trends.sqlite": each range up to
// the present moment, zooming, panning past what was read and resetting on the
// chart, a span typed by the operator, several units at once, the picture and the
// CSV export (a folder that cannot be written says so and keeps its file), and a
// database that is missing, empty or damaged. When KESTRO_SCREENSHOTS names a
// folder, the window with a rain fade is saved there.
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleFactory>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sys/stat.h>

#include "app/topmodule.h"
#include "app/trends_window.h"
#include "serial/comms.h"
#include "support/clock.h"
#include "tests/common/screenshots.h"
#include "tests/common/guards.h"
#include "tests/common/scripted_dialogs.h"
#include "tests/common/temp_folder.h"
#include "trends/trend_store.h"
#include "ui/qt/screen_window.h"
#include "ui/qt/trend_chart.h"

namespace kestro {
namespace {

// 2026-12-13 12:00:00 UTC: the present moment of every test here.
constexpr UtcSeconds kNow = 1797120000 + 12 * 3600;
constexpr UtcSeconds kFiveMinutes = 300;
constexpr int kRecent = 8 * 288; // eight days of five-minute samples

Sample S(UtcSeconds t, const std::string& address, Reading r, std::optional<double> v,
         SampleStatus status = SampleStatus::Ok, const std::string& end = "local")
{
    Sample s;
    s.time = t;
    s.address = address;
    s.link = "1";
    s.end = end;
    s.model = "710";
    s.reading = r;
    s.value = v;
    s.status = status;
    return s;
}

// Link 1's two ends, sampled every five minutes for eight days up to now, and once
// a day ten to twenty days ago. Eb/No 9.5 dB with a rain fade between 3 h and 2 h
// ago that takes the local end down to 4.5 dB and unlocks it for ten minutes; BER
// following it; the alarm level 6.0 dB kept with every round, as the sampler keeps it.
std::vector<Sample> Station()
{
    std::vector<Sample> out;
    const auto round = [&out](UtcSeconds t, double fadeDb, bool unlocked) {
        for (const char* address : {"0100", "0104"}) {
            const bool local = address[3] == '0';
            const double ebno = 9.5 - (local ? fadeDb : fadeDb / 2);
            const std::string end = local ? "local" : "distant";
            if (local && unlocked) {
                out.push_back(S(t, address, Reading::EbNo, std::nullopt, SampleStatus::Unlocked, end));
                out.push_back(S(t, address, Reading::Ber, std::nullopt, SampleStatus::Unlocked, end));
            } else {
                out.push_back(S(t, address, Reading::EbNo, ebno, SampleStatus::Ok, end));
                out.push_back(S(t, address, Reading::Ber, std::pow(10.0, -(1.2 + 0.78 * ebno)), SampleStatus::Ok, end));
            }
            out.push_back(S(t, address, Reading::EbNoAlarm, 6.0, SampleStatus::Ok, end));
        }
    };
    for (int d = 20; d >= 10; --d) round(kNow - d * 86400 - 150, 0, false);
    for (int k = kRecent - 1; k >= 0; --k) {
        const UtcSeconds t = kNow - k * kFiveMinutes;
        const UtcSeconds ago = kNow - t;
        // A fade of five dB: down over twenty minutes, held, up over twenty minutes.
        double fade = 0;
        if (ago <= 3 * 3600 && ago >= 2 * 3600) {
            const double into = static_cast<double>(3 * 3600 - ago) / 60.0; // minutes into the hour
            fade = std::min({5.0, into / 4.0, (60.0 - into) / 4.0});
        }
        const bool unlocked = ago >= 2 * 3600 + 25 * 60 && ago < 2 * 3600 + 35 * 60;
        round(t, fade, unlocked);
    }
    return out;
}

using test::Shots;

class TrendsWindowTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    test::ScriptedDialogs dialogs;
    FakeClock clock;
    ScopedClock useClock{clock};
    std::unique_ptr<TrendStore> store;

    void SetUp() override
    {
        clock.now = {2026, 12, 13, 12, 0, 0, 0};
        clock.utcOffsetMinutes = 0;
    }
    TrendStore& Open()
    {
        TrendStore::Options options;
        options.gatherMs = 0;
        options.busyTimeoutMs = 50;
        store = std::make_unique<TrendStore>(options, nullptr);
        store->Flush(); // as the program does: the file is made before the window reads it
        return *store;
    }
    void Fill()
    {
        Open().Add(Station());
        store->Flush();
    }

    // The window on screen, times in UTC.
    struct Shown {
        TTrendsWindow screen;
        ui::qt::ScreenWindow win;
        Shown(TrendStore& s, ui::IDialogs& d) : screen(s, d), win(screen)
        {
            screen.ChkUtc.Checked = true;
            win.Activate();
            QApplication::setActiveWindow(&win);
            win.binder().Push();
        }
        template <class W = QWidget> W* Get(const char* name) { return win.findChild<W*>(name); }
        ui::qt::TrendChart* Chart() { return Get<ui::qt::TrendChart>("ChartTrends"); }
        void Click(const char* name) { QTest::mouseClick(Get<QPushButton>(name), Qt::LeftButton); }
        void ChooseRange(int item)
        {
            const QString text = QString::fromStdString(screen.RgRange.Items.at(static_cast<std::size_t>(item)));
            for (QRadioButton* b : Get<QGroupBox>("RgRange")->findChildren<QRadioButton*>())
                if (b->text().remove('&') == text) {
                    ASSERT_TRUE(b->isVisible() && b->isEnabled()) << text.toStdString();
                    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, b->height() / 2)); // on its circle
                    return;
                }
            FAIL() << "no button " << text.toStdString();
        }
        void Type(const char* box, const std::string& text)
        {
            auto* e = Get<QLineEdit>(box);
            e->selectAll();
            QTest::keyClicks(e, QString::fromStdString(text));
        }
        // Rows of the units' table chosen as the operator chooses them.
        void ChooseRows(std::initializer_list<int> rows)
        {
            auto* view = Get<QTableView>("GridUnits");
            QItemSelection sel;
            for (const int r : rows) sel.select(view->model()->index(r, 0), view->model()->index(r, 0));
            view->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
        const ui::ChartSeries* Series(const std::string& name) const
        {
            for (const ui::ChartSeries& s : screen.ChartTrends.Series)
                if (s.Name == name) return &s;
            return nullptr;
        }
        std::string Message() { return Get<QLabel>("LblMessage")->text().toStdString(); }
    };
};

TEST_F(TrendsWindowTest, EachRangeEndsNowAndDrawsTheChosenReadingsOfTheFirstUnit)
{
    Fill();
    Shown w(*store, dialogs);
    auto* view = w.Get<QTableView>("GridUnits");
    ASSERT_EQ(view->model()->rowCount(), 2);
    EXPECT_EQ(view->model()->index(0, TrendUnitRows::ColAddress).data().toString(), "0100");
    EXPECT_EQ(view->model()->index(0, TrendUnitRows::ColWhere).data().toString(), "Link 1 local");
    EXPECT_EQ(view->model()->index(1, TrendUnitRows::ColWhere).data().toString(), "Link 1 distant");
    EXPECT_EQ(view->model()->index(0, TrendUnitRows::ColLast).data().toString(), "2026-12-13 12:00");
    EXPECT_EQ(view->selectionModel()->selectedRows().size(), 1) << "the first unit is chosen at first";
    EXPECT_EQ(w.Message(), "");

    // Samples at now - k * 5 min, and one a day ten to twenty days ago (at 11:57:30).
    const struct {
        int item;
        long long seconds;
        std::size_t points;
    } cases[] = {
        {TTrendsWindow::Hour, 3600, 13},
        {TTrendsWindow::Day, 86400, 289},
        {TTrendsWindow::Week, 7 * 86400, 7 * 288 + 1},
        {TTrendsWindow::Month, 30 * 86400, kRecent + 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        w.ChooseRange(c.item);
        const ui::TimeSpan span{(kNow - c.seconds) * 1000, kNow * 1000};
        EXPECT_EQ(w.screen.ChartTrends.Range, span);
        EXPECT_EQ(w.Chart()->range(), span);
        EXPECT_EQ(w.Chart()->shown(), span);
        ASSERT_EQ(w.screen.ChartTrends.Series.size(), 2u) << "Eb/No and BER";
        const ui::ChartSeries* ebno = w.Series("0100 Link 1 local Eb/No");
        ASSERT_NE(ebno, nullptr);
        EXPECT_EQ(ebno->Points.size(), c.points);
        EXPECT_EQ(ebno->Unit, "dB");
        EXPECT_TRUE(ebno->HasThreshold);
        EXPECT_EQ(ebno->Threshold, 6.0);
        EXPECT_EQ(ebno->IntervalMs, 300000);
        const ui::ChartSeries* ber = w.Series("0100 Link 1 local BER");
        ASSERT_NE(ber, nullptr);
        EXPECT_TRUE(ber->LogScale);
        EXPECT_FALSE(ber->HasThreshold);
    }
    EXPECT_EQ(w.Get<QLineEdit>("EdtFrom")->text(), "2026-11-13 12:00") << "the boxes say the range shown";
    EXPECT_EQ(w.Get<QLineEdit>("EdtTo")->text(), "2026-12-13 12:00");

    // The unlocked samples keep their status and no value.
    w.ChooseRange(TTrendsWindow::Day);
    int unlocked = 0;
    for (const ui::ChartPoint& p : w.Series("0100 Link 1 local Eb/No")->Points)
        if (p.Status == ui::SampleStatus::Unlocked) {
            ++unlocked;
            EXPECT_TRUE(std::isnan(p.Value));
        }
    EXPECT_EQ(unlocked, 2);

    // Ten minutes on, the fixed range follows the clock and the new samples are drawn;
    // a sample written after the minute it was taken in is drawn at the next minute.
    const auto round = [this](UtcSeconds t) {
        store->Add({S(t, "0100", Reading::EbNo, 9.0), S(t, "0100", Reading::Ber, 1e-8),
                    S(t, "0100", Reading::EbNoAlarm, 6.5)});
        store->Flush();
    };
    round(kNow + 300);
    clock.Advance(10 * 60 * 1000);
    w.screen.RefreshTimerTimer();
    w.win.binder().Push();
    EXPECT_EQ(w.Chart()->range(), (ui::TimeSpan{(kNow + 600 - 86400) * 1000, (kNow + 600) * 1000}));
    round(kNow + 600);
    clock.Advance(60 * 1000);
    w.screen.RefreshTimerTimer();
    w.win.binder().Push();
    const ui::TimeSpan day{(kNow + 660 - 86400) * 1000, (kNow + 660) * 1000};
    EXPECT_EQ(w.Chart()->range(), day);
    const std::vector<ui::ChartSeries> followed = w.screen.ChartTrends.Series;
    ASSERT_EQ(followed.size(), 2u);
    const std::vector<ui::ChartPoint>& pts = followed[0].Points;
    ASSERT_FALSE(pts.empty());
    EXPECT_EQ(pts.front().TimeMs, (kNow - 285 * kFiveMinutes) * 1000) << "the first sample within the day";
    EXPECT_EQ(pts.back().TimeMs, (kNow + 600) * 1000);
    EXPECT_EQ(pts.back().Value, 9.0);
    EXPECT_EQ(followed[0].Threshold, 6.5) << "the level last set";
    // What the minutes gathered is what reading the day afresh gives.
    w.Click("BtnRefresh");
    ASSERT_EQ(w.screen.ChartTrends.Series.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& a = followed[i].Points;
        const auto& b = w.screen.ChartTrends.Series[i].Points;
        ASSERT_EQ(a.size(), b.size()) << i;
        for (std::size_t k = 0; k < a.size(); ++k)
            ASSERT_TRUE(a[k].TimeMs == b[k].TimeMs && (a[k].Value == b[k].Value || (std::isnan(a[k].Value) && std::isnan(b[k].Value))))
                << i << " " << k;
    }
    EXPECT_EQ(w.Chart()->range(), day);
}

TEST_F(TrendsWindowTest, ZoomPanAndResetOnTheChartAndASpanTypedByTheOperator)
{
    Fill();
    Shown w(*store, dialogs);
    w.ChooseRange(TTrendsWindow::Hour);
    const ui::TimeSpan hour{(kNow - 3600) * 1000, kNow * 1000};
    ui::qt::TrendChart* chart = w.Chart();
    const QRect plot = chart->plotArea();

    // The wheel zooms in about the pointer; the range stays what a reset comes back to.
    const QPoint middle = plot.center();
    QWheelEvent wheel(middle, chart->mapToGlobal(middle), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(chart, &wheel);
    EXPECT_LT(w.screen.ChartTrends.Shown.Length(), hour.Length());
    EXPECT_EQ(w.screen.ChartTrends.Range, hour);
    w.Click("BtnReset");
    EXPECT_EQ(w.screen.ChartTrends.Shown, hour);
    EXPECT_EQ(chart->shown(), hour);

    // Dragged with Shift by the plot's width to the right: the hour before is shown,
    // and its samples are read although the range did not hold them.
    const int y = plot.center().y();
    QTest::mousePress(chart, Qt::LeftButton, Qt::ShiftModifier, QPoint(plot.left() + 10, y));
    QTest::mouseMove(chart, QPoint(plot.center().x(), y));
    QTest::mouseMove(chart, QPoint(plot.right() - 10, y));
    QTest::mouseRelease(chart, Qt::LeftButton, Qt::ShiftModifier, QPoint(plot.right() - 10, y));
    const ui::TimeSpan panned = w.screen.ChartTrends.Shown;
    EXPECT_LT(panned.FromMs, hour.FromMs - 50 * 60 * 1000);
    const ui::ChartSeries* ebno = w.Series("0100 Link 1 local Eb/No");
    ASSERT_NE(ebno, nullptr);
    ASSERT_FALSE(ebno->Points.empty());
    EXPECT_LE(ebno->Points.front().TimeMs, panned.FromMs + 5 * 60 * 1000) << "the earlier samples were read";
    EXPECT_EQ(ebno->Points.back().TimeMs, kNow * 1000) << "and the range's are still there";
    w.Click("BtnReset");
    EXPECT_EQ(chart->shown(), hour);

    // A span of the operator's own: a day alone as its end means the whole day.
    w.Type("EdtFrom", "2026-12-12");
    w.Type("EdtTo", "2026-12-12");
    w.Click("BtnShowSpan");
    EXPECT_EQ(w.screen.RgRange.ItemIndex, TTrendsWindow::Custom);
    const ui::TimeSpan day12{(kNow - 36 * 3600) * 1000, (kNow - 12 * 3600) * 1000};
    EXPECT_EQ(chart->range(), day12);
    EXPECT_EQ(w.Series("0100 Link 1 local Eb/No")->Points.size(), 289u) << "both ends included";
    // ...which stays put as the clock moves on.
    clock.Advance(60 * 60 * 1000);
    w.screen.RefreshTimerTimer();
    w.win.binder().Push();
    EXPECT_EQ(chart->range(), day12);

    // What cannot be read is said, the span shown stays, and the box keeps the keyboard.
    const struct {
        const char* from;
        const char* to;
        const char* says;
        const char* box;
    } wrong[] = {
        {"2026-12-32", "2026-12-13", "\"2026-12-32\" is not a time", "EdtFrom"},
        {"2026-12-12 10:00", "yesterday", "\"yesterday\" is not a time", "EdtTo"},
        {"2026-12-12 10:00", "2026-12-12 10:00", "at least a minute after", "EdtTo"},
        {"2026-12-12 10:00", "2026-12-11", "at least a minute after", "EdtTo"},
    };
    for (const auto& c : wrong) {
        SCOPED_TRACE(c.to);
        w.Type("EdtFrom", c.from);
        w.Type("EdtTo", c.to);
        w.Click("BtnShowSpan");
        EXPECT_NE(w.Message().find(c.says), std::string::npos) << w.Message();
        EXPECT_EQ(chart->range(), day12);
        EXPECT_EQ(QApplication::focusWidget(), w.Get<QWidget>(c.box));
    }
    w.Type("EdtFrom", "2026-12-13 09:00");
    w.Type("EdtTo", "2026-12-13 10:30");
    w.Click("BtnShowSpan");
    EXPECT_EQ(w.Message(), "");
    EXPECT_EQ(chart->range(), (ui::TimeSpan{(kNow - 3 * 3600) * 1000, (kNow - 90 * 60) * 1000}));
}

TEST_F(TrendsWindowTest, BothEndsOfALinkAtOnceWithOnlyTheReadingsTheyKept)
{
    Fill();
    Shown w(*store, dialogs);
    EXPECT_EQ(w.Get<QTableView>("GridUnits")->model()->index(0, TrendUnitRows::ColFirst).data().toString(),
              "2026-11-23 11:57");
    w.ChooseRange(TTrendsWindow::Day);
    w.ChooseRows({0, 1});
    w.win.binder().Push();
    std::vector<std::string> names;
    for (const ui::ChartSeries& s : w.screen.ChartTrends.Series) names.push_back(s.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"0100 Link 1 local Eb/No", "0100 Link 1 local BER",
                                               "0104 Link 1 distant Eb/No", "0104 Link 1 distant BER"}));
    // The distant end's fade was half as deep: 2.5 dB at its worst.
    double lowest = 99;
    for (const ui::ChartPoint& p : w.Series("0104 Link 1 distant Eb/No")->Points)
        if (!std::isnan(p.Value)) lowest = std::min(lowest, p.Value);
    EXPECT_DOUBLE_EQ(lowest, 7.0);
    // Neither unit kept a temperature: its box cannot be ticked; Eb/No alone can be drawn.
    EXPECT_FALSE(w.Get<QWidget>("ChkTemperature")->isEnabled());
    EXPECT_TRUE(w.Get<QWidget>("ChkEbNo")->isEnabled());
    QTest::mouseClick(w.Get<QWidget>("ChkBer"), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(w.screen.ChartTrends.Series.size(), 2u);
    // The cross-hair reads what it points at.
    w.screen.ChartTrends.Reading = {0, (kNow - 2 * 3600 - 30 * 60) * 1000, std::nan(""), ui::SampleStatus::Unlocked};
    w.screen.ChartTrends.OnReading();
    EXPECT_EQ(w.screen.LblReading.Caption, "0100 Link 1 local Eb/No: unlocked at 2026-12-13 09:30:00 UTC");
    w.screen.ChartTrends.Reading = {1, kNow * 1000, 9.5, ui::SampleStatus::Ok};
    w.screen.ChartTrends.OnReading();
    EXPECT_EQ(w.screen.LblReading.Caption, "0104 Link 1 distant Eb/No: 9.50 dB at 2026-12-13 12:00:00 UTC");

    // A unit's screen asks for its unit alone.
    w.screen.ChooseUnit("0104");
    w.win.binder().Push();
    ASSERT_EQ(w.screen.ChartTrends.Series.size(), 1u);
    EXPECT_EQ(w.screen.ChartTrends.Series[0].Name, "0104 Link 1 distant Eb/No");
    EXPECT_EQ(w.Get<QTableView>("GridUnits")->selectionModel()->selectedRows().size(), 1);
    // ...and is told when its unit has kept nothing.
    w.screen.ChooseUnit("0200");
    w.win.binder().Push();
    EXPECT_TRUE(w.screen.ChartTrends.Series.empty());
    EXPECT_EQ(w.Message(), "No samples of unit 0200 are kept yet.");
}

TEST_F(TrendsWindowTest, ThePictureAndTheSamplesOnShowAreWrittenWholeOrNotAtAll)
{
    Fill();
    Shown w(*store, dialogs);
    w.Type("EdtFrom", "2026-12-13 11:50");
    w.Type("EdtTo", "2026-12-13 12:00");
    w.Click("BtnShowSpan");
    QTest::mouseClick(w.Get<QWidget>("ChkBer"), Qt::LeftButton, {}, QPoint(5, 5));

    dialogs.files.push_back(folder.file("link1.csv"));
    w.Click("BtnExportCsv");
    ASSERT_EQ(dialogs.fileBoxes.size(), 1u);
    EXPECT_EQ(dialogs.fileBoxes[0].defaultExtension, "csv");
    EXPECT_EQ(folder.read("link1.csv"), "time,address,reading,value\r\n"
                                        "2026-12-13T11:50:00Z,0100,ebno_db,9.5\r\n"
                                        "2026-12-13T11:50:00Z,0100,ebno_alarm_db,6\r\n"
                                        "2026-12-13T11:55:00Z,0100,ebno_db,9.5\r\n"
                                        "2026-12-13T11:55:00Z,0100,ebno_alarm_db,6\r\n"
                                        "2026-12-13T12:00:00Z,0100,ebno_db,9.5\r\n"
                                        "2026-12-13T12:00:00Z,0100,ebno_alarm_db,6\r\n");
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.LastText();

    dialogs.files.push_back(folder.file("link1.png"));
    w.Click("BtnSavePng");
    QImage picture;
    ASSERT_TRUE(picture.load(QString::fromStdString(folder.file("link1.png")), "PNG"));
    EXPECT_EQ(picture.size(), w.Chart()->size());
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.LastText();

    // A folder that cannot be written: each says why, and the file there is kept.
    QDir().mkpath(QString::fromStdString(folder.file("shut")));
    folder.write("shut/link1.csv", "kept\n");
    ::chmod(folder.file("shut").c_str(), 0555);
    {
        test::WithoutOverridingPermissions asOperator;
        for (const char* button : {"BtnExportCsv", "BtnSavePng"}) {
            SCOPED_TRACE(button);
            dialogs.messages.clear();
            dialogs.answers.push_back(ui::Answer::Yes); // replace it
            dialogs.files.push_back(folder.file("shut/link1.csv"));
            w.Click(button);
            ASSERT_FALSE(dialogs.messages.empty());
            EXPECT_EQ(dialogs.messages.back().icon, ui::Icon::Error);
            EXPECT_NE(dialogs.LastText().find("permission denied"), std::string::npos) << dialogs.LastText();
        }
    }
    ::chmod(folder.file("shut").c_str(), 0755);
    EXPECT_EQ(folder.read("shut/link1.csv"), "kept\n");

    if (const QString shots = Shots(); !shots.isEmpty()) {
        // Both ends of the link through the morning's fade.
        w.ChooseRows({0, 1});
        QTest::mouseClick(w.Get<QWidget>("ChkBer"), Qt::LeftButton, {}, QPoint(5, 5));
        w.Type("EdtFrom", "2026-12-13 07:30");
        w.Type("EdtTo", "2026-12-13 11:30");
        w.Click("BtnShowSpan");
        w.win.binder().Push();
        EXPECT_TRUE(w.win.grab().save(shots + "/trends-window.png"));
    }
}

TEST_F(TrendsWindowTest, AMissingEmptyOrDamagedDatabaseOpensTheWindowWithAClearMessage)
{
    std::string garbage;
    for (int i = 0; i < 8192; ++i) garbage += static_cast<char>((i * 7919 + 13) % 251);
    const struct {
        const char* what;
        std::string content; // none: no file at all
        bool fill;
        const char* says;
        bool problem;
    } cases[] = {
        {"missing", "", false, "No samples are kept in", false},
        {"damaged", garbage, false, "it is damaged or is not a database", true},
        {"a header and garbage", std::string("SQLite format 3\0", 16) + garbage, false,
         "it is damaged or is not a database", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        store.reset();
        QFile::remove(QString::fromStdString(folder.file("Trends.sqlite")));
        if (!c.content.empty()) folder.write("Trends.sqlite", c.content);
        Open();
        dialogs.messages.clear();
        Shown w(*store, dialogs);
        EXPECT_NE(w.Message().find(c.says), std::string::npos) << w.Message();
        EXPECT_EQ(w.screen.LblMessage.FontColor == Colours::Red, c.problem);
        EXPECT_EQ(w.Get<QTableView>("GridUnits")->model()->rowCount(), 0);
        EXPECT_TRUE(w.screen.ChartTrends.Series.empty());
        // Every button does what it can, and nothing more.
        for (const int r : {TTrendsWindow::Hour, TTrendsWindow::Month}) w.ChooseRange(r);
        w.Click("BtnRefresh");
        w.Click("BtnReset");
        w.Click("BtnExportCsv");
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.LastText(), "There are no samples on show to export.");
        EXPECT_NE(w.Message().find(c.says), std::string::npos) << "still said: " << w.Message();
        if (!c.content.empty()) {
            EXPECT_EQ(folder.read("Trends.sqlite"), c.content) << "the file is left as it was";
        }
    }

    // The damaged file moved aside: the next refresh finds the samples kept meanwhile.
    std::filesystem::rename(folder.file("Trends.sqlite"), folder.file("Trends.sqlite.damaged"));
    store->Add(Station());
    store->Flush();
    Shown w(*store, dialogs);
    EXPECT_EQ(w.Message(), "");
    EXPECT_EQ(w.Get<QTableView>("GridUnits")->model()->rowCount(), 2);
}

TEST_F(TrendsWindowTest, TheMainWindowOpensItOnAltT)
{
    TSerialComms comms(dialogs);
    TTopModule top(comms, comms, dialogs, "kestro");
    int opened = 0;
    top.ShowTrends = [&opened] { ++opened; };
    ui::qt::ScreenWindow win(top);
    win.Activate();
    QApplication::setActiveWindow(&win);
    top.StartBox.Visible = false;
    win.binder().Push();
    auto* button = win.findChild<QPushButton*>("BtnTrends");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->text(), "&Trends");
    QTest::keyClick(&win, Qt::Key_T, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened > 0; }, 1000));
}

} // namespace
} // namespace kestro
