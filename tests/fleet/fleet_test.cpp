// The station as an operations centre watches it: the shipped alert rules and
// dashboard ask only for what the program exports, and the real Prometheus,
// scraping the headless poller of a simulated station, fires and resolves the
// alerts as the station's units and the poller itself come and go.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrl>

#include <csignal>
#include <set>
#include <string>

#include "northbound/station_status.h"
#include "support/clock.h"
#include "tests/common/http_client.h"

namespace kestro {
namespace {

// Each path is joined at compile time onto KESTRO_SOURCE_DIR, so both tests judge the files in the
// source tree.
const QString RulesFile = KESTRO_SOURCE_DIR "/packaging/prometheus/kestro-rules.yml";
const QString DashboardFile = KESTRO_SOURCE_DIR "/packaging/grafana/kestro-station.json";

// Returns an empty string when the file cannot be opened. Callers take that as missing and assert
// on it before parsing.
QString ReadText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

// Every family the program writes to /metrics, from a station with a unit of
// each kind polled, the alarm journal's counts installed and a modem sampled.
std::set<std::string> ExportedFamilies()
{
    // The status is built while a fake clock set to a fixed instant is in use, so the metrics text
    // does not depend on when the test runs.
    FakeClock clock;
    ScopedClock useClock{clock};
    clock.now = {2026, 12, 13, 8, 0, 0, 0};
    // Two units get addresses: unit 1 a modem and a transceiver, unit 41 a modem only. This gives
    // the per-unit families rows to write.
    DeviceTable table;
    table[1].Modem1Addr = "0100";
    table[1].Trans1Addr = "0102";
    table[41].Modem1Addr = "1000";
    StationStatus status{table};
    // Installing both alarm-count callbacks is what makes the journal's count families part of the
    // output. Their value, 0, does not matter here.
    status.ActiveAlarms = [] { return 0; };
    status.UnacknowledgedAlarms = [] { return 0; };
    status.PortState(true);
    // One poll result and two finished rounds give the poll and round families something to write.
    status.UnitPolled({1, Unit::Modem1, "0100", 1, ">0100/FLT=0000000"});
    status.RoundDone();
    status.RoundDone();
    Sampler sampling;
    sampling.Configure(true, 5);
    // One sample for every reading kind, all at one time and address, so each reading's family is
    // exported.
    for (const ReadingInfo& r : Readings()) {
        Sample s;
        s.time = 1'797'148'800;
        s.address = "0100";
        s.reading = r.reading;
        s.value = 1.0;
        sampling.Keep(1, Unit::Modem1, s);
    }
    status.Sampling = &sampling;
    std::set<std::string> names;
    // Only "# TYPE name kind" lines are matched. A family counts as exported once it declares its
    // type, whatever samples follow, and the multiline option lets ^ match at each line start.
    static const QRegularExpression type(R"(^# TYPE ([a-z_:]+) )", QRegularExpression::MultilineOption);
    for (auto it = type.globalMatch(QString::fromStdString(status.Metrics())); it.hasNext();)
        names.insert(it.next().captured(1).toStdString());
    return names;
}

// The metric names a PromQL text asks for (label names and functions are not).
std::set<std::string> AskedFor(const QString& promql)
{
    std::set<std::string> names;
    // Picks out kestro_ names and bare up as whole words. A name followed by =, != or ~ is dropped
    // as a label name. For example, kestro_unit_state{address="1100"} gives only
    // kestro_unit_state.
    static const QRegularExpression metric(R"(\b(kestro_[a-z_]+|up)\b(?!\s*[=!~]))");
    for (auto it = metric.globalMatch(promql); it.hasNext();) names.insert(it.next().captured(1).toStdString());
    return names;
}

// Walks any depth of arrays and objects. A string under an "expr" or "query" key is collected and
// not descended into, and everything else is recursed, so nested rows and panels are covered.
void CollectExprs(const QJsonValue& v, QStringList& into)
{
    if (v.isArray()) {
        for (const QJsonValue& e : v.toArray()) CollectExprs(e, into);
    } else if (v.isObject()) {
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            if ((it.key() == "expr" || it.key() == "query") && it.value().isString()) into << it.value().toString();
            else CollectExprs(it.value(), into);
        }
    }
}

TEST(FleetFiles, TheRulesAndTheDashboardAskOnlyForWhatTheProgramExports)
{
    std::set<std::string> exported = ExportedFamilies();
    exported.insert("up"); // Prometheus's own, for a poller that does not answer
    // Checks that the fixture above produced output before the files are judged against it.
    ASSERT_TRUE(exported.count("kestro_unit_state"));

    const QString rules = ReadText(RulesFile);
    ASSERT_FALSE(rules.isEmpty()) << RulesFile.toStdString();
    // Each "expr:" line of the YAML counts as one alert rule. The capture stops at the end of the
    // line, so only single-line expressions are read.
    static const QRegularExpression expr(R"(^\s*expr:\s*(.+)$)", QRegularExpression::MultilineOption);
    int alerts = 0;
    for (auto it = expr.globalMatch(rules); it.hasNext(); ++alerts)
        for (const auto& name : AskedFor(it.next().captured(1))) EXPECT_TRUE(exported.count(name)) << "rules: " << name;
    // The counter grows once per matched rule. This check fails when the pattern found no rule at
    // all, which would otherwise pass every name check without checking anything.
    EXPECT_GT(alerts, 0);

    QJsonParseError error;
    const QJsonDocument dashboard = QJsonDocument::fromJson(ReadText(DashboardFile).toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    const QJsonObject d = dashboard.object();
    EXPECT_FALSE(d.value("title").toString().isEmpty());
    EXPECT_FALSE(d.value("panels").toArray().isEmpty());
    // One dashboard for the fleet: a station variable chosen from the scraped stations.
    bool stationVariable = false;
    for (const QJsonValue& v : d.value("templating").toObject().value("list").toArray())
        stationVariable |= v.toObject().value("name").toString() == "station";
    EXPECT_TRUE(stationVariable);
    QStringList exprs;
    CollectExprs(d.value("panels"), exprs);
    // Query-type template variables are checked as well. The query may be an object holding a
    // "query" string or the string itself.
    for (const QJsonValue& v : d.value("templating").toObject().value("list").toArray()) {
        const QJsonObject variable = v.toObject();
        if (variable.value("type").toString() != "query") continue;
        const QJsonValue q = variable.value("query");
        exprs << (q.isObject() ? q.toObject().value("query").toString() : q.toString());
    }
    ASSERT_FALSE(exprs.isEmpty());
    for (const QString& e : exprs) {
        const auto names = AskedFor(e);
        // A query naming no metric fails too, so an expression the pattern cannot read is not
        // passed silently.
        EXPECT_FALSE(names.empty()) << "a query with no metric: " << e.toStdString();
        for (const auto& name : names) EXPECT_TRUE(exported.count(name)) << "dashboard: " << name;
    }
}

// ---- The real Prometheus against the headless poller of a simulated station --------------------

[[maybe_unused]] quint16 FreePort()
{
    // Port 0 lets the system choose a free port. The probe closes on return, so the port is free
    // but not reserved until the child process binds it.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Starts three processes sharing one temporary home: the simulator, the headless poller scraping
// it over the simulated link, and Prometheus scraping the poller. Each test talks to Prometheus
// and to the simulator's control FIFO.
class RealPrometheus : public ::testing::Test {
protected:
    QTemporaryDir home;
    QProcess sim, kestro, prometheus;
    quint16 kestroPort = 0, prometheusPort = 0;

    void SetUp() override
    {
#ifndef KESTRO_PROMETHEUS_PATH
        // Without the Prometheus path the fixture skips, so no process is started and the test
        // body does not run.
        GTEST_SKIP() << "Prometheus is not installed here (Debian's prometheus package gives it): "
                        "the end-to-end alert test does not run";
#else
        // The poller reads its setup from the home that KESTRO_HOME points at below, so the demo
        // station's files are copied there first.
        for (const char* f : {"SysSetup.txt", "comms.txt"})
            ASSERT_TRUE(QFile::copy(QString(KESTRO_SOURCE_DIR "/sim/demo/") + f, home.filePath(f)));
        const QString tty = home.filePath("ttyCOM1");
        sim.start(KESTRO_SIM_PATH, {"--link", tty, "--control-fifo", home.filePath("sim-control"), "--exit-with-parent"});
        // Waits up to 100 × 50 ms = 5 s for the simulator to create its link. On failure, its
        // standard error is shown.
        for (int i = 0; i < 100 && !QFile::exists(tty); ++i) QThread::msleep(50);
        ASSERT_TRUE(QFile::exists(tty)) << sim.readAllStandardError().toStdString();

        kestroPort = FreePort();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The test process itself runs with the offscreen platform. Removing these keeps the
        // headless poller from inheriting any display setting.
        env.remove("DISPLAY");
        env.remove("QT_QPA_PLATFORM");
        env.insert("KESTRO_HOME", home.path());
        env.insert("KESTRO_COM1", tty);
        kestro.setProcessEnvironment(env);
        kestro.start(KESTRO_BIN_PATH, {"--headless", "--listen", "127.0.0.1:" + QString::number(kestroPort)});
        ASSERT_TRUE(kestro.waitForStarted(5000));

        // The shipped rules, with every wait shortened so that the test sees them fire.
        QString rules = ReadText(RulesFile);
        ASSERT_FALSE(rules.isEmpty());
        // Every rule's wait is cut: for example, "for: 5m" becomes "for: 3s".
        rules.replace(QRegularExpression(R"(for: \d+[smh])"), "for: 3s");
        QFile rulesCopy(home.filePath("rules.yml"));
        ASSERT_TRUE(rulesCopy.open(QIODevice::WriteOnly));
        rulesCopy.write(rules.toUtf8());
        rulesCopy.close();
        QFile config(home.filePath("prometheus.yml"));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        // Scraping and rule evaluation both run every second, and the one target carries
        // station="TEST".
        config.write(QString("global:\n  scrape_interval: 1s\n  evaluation_interval: 1s\n"
                             "rule_files:\n  - %1\n"
                             "scrape_configs:\n  - job_name: kestro\n    scrape_timeout: 1s\n    static_configs:\n"
                             "      - targets: [\"127.0.0.1:%2\"]\n        labels: {station: \"TEST\"}\n")
                         .arg(home.filePath("rules.yml"))
                         .arg(kestroPort)
                         .toUtf8());
        config.close();
        prometheusPort = FreePort();
        // Merged channels let Said() read Prometheus's output and errors with a single readAll.
        prometheus.setProcessChannelMode(QProcess::MergedChannels);
        prometheus.start(KESTRO_PROMETHEUS_PATH,
                         {"--config.file=" + home.filePath("prometheus.yml"),
                          "--storage.tsdb.path=" + home.filePath("tsdb"),
                          "--web.listen-address=127.0.0.1:" + QString::number(prometheusPort), "--log.level=warn"});
        ASSERT_TRUE(prometheus.waitForStarted(5000));
#endif
    }
    void TearDown() override
    {
        // Stops Prometheus first, then the poller, then the simulator. Each gets 5 s after
        // terminate before it is killed, and a process already stopped, such as the poller in the
        // test, is skipped.
        for (QProcess* p : {&prometheus, &kestro, &sim}) {
            if (p->state() == QProcess::NotRunning) continue;
            p->terminate();
            if (!p->waitForFinished(5000)) {
                p->kill();
                p->waitForFinished(2000);
            }
        }
    }

    // The alerts Prometheus holds now: name, state and the unit's address.
    struct Alert {
        std::string name, state, address;
    };
    std::vector<Alert> Alerts()
    {
        std::vector<Alert> out;
        const test::HttpReply r = test::Get(prometheusPort, "/api/v1/alerts");
        // A failed request gives no alerts, so callers simply see "not yet" while Prometheus is
        // still starting.
        if (r.status != 200) return out;
        const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(r.body)).object();
        for (const QJsonValue& a : o.value("data").toObject().value("alerts").toArray()) {
            const QJsonObject labels = a.toObject().value("labels").toObject();
            out.push_back({labels.value("alertname").toString().toStdString(), a.toObject().value("state").toString().toStdString(),
                           labels.value("address").toString().toStdString()});
        }
        return out;
    }
    // The empty default address matches only alerts without an address label, such as the
    // poller-down alert.
    bool Firing(const std::string& name, const std::string& address = {})
    {
        for (const Alert& a : Alerts())
            if (a.name == name && a.state == "firing" && a.address == address) return true;
        return false;
    }
    // Unlike Firing, this counts an alert in any state, pending included, so "not held" means the
    // alert has fully gone.
    bool Held(const std::string& name, const std::string& address)
    {
        for (const Alert& a : Alerts())
            if (a.name == name && a.address == address) return true;
        return false;
    }
    // Waits (the event loop running) until `done`, at most `limitMs`; how long it took, -1 if never.
    static qint64 Within(const std::function<bool()>& done, int limitMs)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < limitMs) {
            if (done()) return t.elapsed();
            QTest::qWait(250);
        }
        return -1;
    }
    void Control(const std::string& line)
    {
        // Opening a FIFO for writing waits until the simulator has it open for reading. The line
        // ends with a newline so the simulator can read it as one command.
        QFile fifo(home.filePath("sim-control"));
        ASSERT_TRUE(fifo.open(QIODevice::WriteOnly)) << line;
        fifo.write(QByteArray::fromStdString(line + "\n"));
    }
    // Drains the poller's standard error and all of Prometheus's output for a failure message.
    // Later reads see only new output.
    std::string Said() { return (kestro.readAllStandardError() + prometheus.readAll()).toStdString(); }
};

TEST_F(RealPrometheus, AUnitsFaultFiresAndResolvesAndAPollerGoneFiresToo)
{
    // The poller is scraped and the whole station answers.
    ASSERT_GE(Within([&] {
        // The query has results only when unit 1100 has been polled at least once and the poller's
        // own scrape is up.
        const test::HttpReply r = test::Get(prometheusPort, "/api/v1/query?query=" +
                                            QUrl::toPercentEncoding("kestro_unit_polls_total{address=\"1100\"} > 0 and on() up{job=\"kestro\"} == 1").toStdString());
        return r.status == 200 && r.body.find("\"result\":[{") != std::string::npos;
    }, 60000), 0) << Said();
    EXPECT_FALSE(Held("KestroUnitInFault", "1100")) << "a healthy unit raises nothing";

    Control("fault 1100 rx 1");
    const qint64 fired = Within([&] { return Firing("KestroUnitInFault", "1100"); }, 90000);
    ASSERT_GE(fired, 0) << Said() << test::Get(prometheusPort, "/api/v1/alerts").body;
    // Stores the measured time as a test property in the test's XML report, next to the printed
    // line.
    RecordProperty("fault_to_firing_ms", static_cast<int>(fired));
    std::printf("fleet: a fault at the unit to the alert firing took %.1f s (1 s scrapes, waits cut to 3 s)\n", fired / 1000.0);
    // The station's own log (standard error, the service's journal) has the alarm as one line.
    std::string said;
    // Standard error is read in pieces across waits, so it is accumulated until the whole alarm
    // text is seen.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        said += kestro.readAllStandardError().toStdString();
        return said.find("major link 1 local Modem 1 1100: ") != std::string::npos;
    }, 5000)) << said;

    Control("clear 1100");
    // A resolved alert drops out of Prometheus's alert list, so Held becomes false.
    EXPECT_GE(Within([&] { return !Held("KestroUnitInFault", "1100"); }, 90000), 0)
        << "resolved once the unit is healthy: " << test::Get(prometheusPort, "/api/v1/alerts").body;

    ::kill(static_cast<pid_t>(kestro.processId()), SIGTERM);
    ASSERT_TRUE(kestro.waitForFinished(5000));
    // Once the poller has exited, its scrapes fail. The test expects KestroPollerDown to fire with
    // no address label.
    EXPECT_GE(Within([&] { return Firing("KestroPollerDown"); }, 60000), 0) << Said();
}

} // namespace
} // namespace kestro
