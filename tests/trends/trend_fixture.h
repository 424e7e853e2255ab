#pragma once
// What the trend tests share: samples written briefly, a store in a scratch
// folder that records what it tells its owner, and a connection of the test's
// own to make, inspect or lock the file behind the store's back.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../common/temp_folder.h"
#include "trends/readings.h"
#include "trends/trend_store.h"

namespace kestro::test {

// 2026-12-13T00:00:00Z.
constexpr UtcSeconds kDay = 1797120000;

inline Sample S(UtcSeconds time, const std::string& address, Reading reading, std::optional<double> value,
                SampleStatus status = SampleStatus::Ok, const std::string& model = "710",
                const std::string& link = "1", const std::string& end = "local")
{
    Sample s;
    s.time = time;
    s.address = address;
    s.link = link;
    s.end = end;
    s.model = model;
    s.reading = reading;
    s.value = value;
    s.status = status;
    return s;
}

// Runs the event loop until the condition holds, for what the writer thread
// does in its own time; false if it never does (a generous bound, not a measure).
template <class Condition>
bool Eventually(Condition condition, int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

// A connection of the test's own to the same file.
class Sql {
public:
    explicit Sql(const std::string& path) : name_(QStringLiteral("test-sql-%1").arg(++Count()))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(QString::fromStdString(path));
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
    }
    ~Sql()
    {
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
    }
    Sql(const Sql&) = delete;
    Sql& operator=(const Sql&) = delete;

    bool Exec(const std::string& sql)
    {
        QSqlQuery q(QSqlDatabase::database(name_, false));
        const bool ok = q.exec(QString::fromStdString(sql));
        EXPECT_TRUE(ok) << sql << ": " << q.lastError().text().toStdString();
        return ok;
    }
    // The first column of the first row.
    QVariant Value(const std::string& sql)
    {
        QSqlQuery q(QSqlDatabase::database(name_, false));
        if (!q.exec(QString::fromStdString(sql)) || !q.next()) {
            ADD_FAILURE() << sql << ": " << q.lastError().text().toStdString();
            return {};
        }
        return q.value(0);
    }

private:
    static int& Count()
    {
        static int n = 0;
        return n;
    }
    QString name_;
};

class TrendFixture : public ::testing::Test {
protected:
    std::string Path() const { return folder.file("Trends.sqlite"); }

    TrendStore& Open(TrendStore::Options options = {})
    {
        store.reset();
        if (options.path.empty()) options.path = Path();
        options.gatherMs = 0;
        options.busyTimeoutMs = 50;
        store = std::make_unique<TrendStore>(options, [this](const TrendNotice& n) { notices.push_back(n); });
        return *store;
    }

    std::vector<Sample> Read(const std::string& address, std::vector<Reading> readings, UtcSeconds from,
                             UtcSeconds to)
    {
        std::vector<Sample> out;
        std::string error;
        EXPECT_TRUE(store->Read(address, readings, from, to, out, error)) << error;
        return out;
    }

    TempFolder folder;
    std::vector<TrendNotice> notices;
    std::unique_ptr<TrendStore> store;
};

} // namespace kestro::test
