/*
 * Supplies the program's time of day through a replaceable IClock: SystemClock reads Qt's local
 * date, time and system locale, and FakeClock moves only when a test sets or advances it. Clock()
 * returns whatever current points at; SetClock swaps it, and a null pointer puts the system clock
 * back, so current is never null.
 */
#include "support/clock.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

#include <cstdio>

namespace kestro {

namespace {

// The locale's long time format without its time-zone part: device times and
// log stamps are local times, and a zone name after them only adds noise.
QString LongTimeFormat()
{
    QString f = QLocale::system().timeFormat(QLocale::LongFormat);
    // Qt's format marks the time zone with runs of t; removing them with the blanks around them
    // turns "HH:mm:ss t" into "HH:mm:ss", and a format left empty falls back to "HH:mm:ss".
    f.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*")));
    return f.trimmed().isEmpty() ? QStringLiteral("HH:mm:ss") : f.trimmed();
}

class SystemClock : public IClock {
public:
    DateTime Now() const override
    {
        const QDateTime n = QDateTime::currentDateTime();
        const QDate d = n.date();
        const QTime t = n.time();
        return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec()};
    }
    std::string LongTime(int hour, int minute, int second) const override
    {
        return QLocale::system().toString(QTime(hour, minute, second), LongTimeFormat()).toStdString();
    }
    std::string DateTimeText(const DateTime& t) const override
    {
        const QLocale loc = QLocale::system();
        return (loc.toString(QDate(t.year, t.month, t.day), QLocale::ShortFormat) + " "
                + loc.toString(QTime(t.hour, t.minute, t.second), LongTimeFormat()))
            .toStdString();
    }
    DateTime AddDays(const DateTime& t, int days) const override
    {
        // QDate carries over month and year ends, so 31 Dec plus one day gives 1 Jan of the next
        // year; the time of day is copied unchanged.
        const QDate d = QDate(t.year, t.month, t.day).addDays(days);
        DateTime r = t;
        r.year = d.year(); r.month = d.month(); r.day = d.day();
        return r;
    }
    // offsetFromUtc counts seconds, so one hour ahead of UTC gives 3600 / 60 = 60.
    int UtcOffsetMinutes() const override { return QDateTime::currentDateTime().offsetFromUtc() / 60; }
};

SystemClock systemClock;
IClock* current = &systemClock;

} // namespace

IClock& Clock() { return *current; }
void SetClock(IClock* clock) { current = clock ? clock : &systemClock; }

std::string FakeClock::LongTime(int hour, int minute, int second) const
{
    char buf[32];
    std::snprintf(buf, sizeof buf, leadingZeroHour ? "%02d:%02d:%02d" : "%d:%02d:%02d",
                  hour, minute, second);
    return buf;
}

std::string FakeClock::DateTimeText(const DateTime& t) const
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d ", t.day, t.month, t.year);
    return buf + LongTime(t.hour, t.minute, t.second);
}

DateTime FakeClock::AddDays(const DateTime& t, int days) const
{
    const QDate d = QDate(t.year, t.month, t.day).addDays(days);
    DateTime r = t;
    r.year = d.year(); r.month = d.month(); r.day = d.day();
    return r;
}

void FakeClock::Advance(int ms)
{
    // The time is flattened to milliseconds since midnight, then whole days are carried off:
    // 23:59:59.500 advanced by 1000 ms gives 86400500, one day shift and 500 left, so the time
    // becomes 00:00:00.500 and AddDays moves the date on one day.
    long long total = ((now.hour * 60LL + now.minute) * 60 + now.second) * 1000 + now.msec + ms;
    int dayShift = 0;
    const long long dayMs = 86400000LL;
    while (total >= dayMs) { total -= dayMs; ++dayShift; }
    while (total < 0) { total += dayMs; --dayShift; }
    now.msec = static_cast<int>(total % 1000); total /= 1000;
    now.second = static_cast<int>(total % 60); total /= 60;
    now.minute = static_cast<int>(total % 60); total /= 60;
    now.hour = static_cast<int>(total);
    if (dayShift) now = AddDays(now, dayShift);
}

} // namespace kestro
