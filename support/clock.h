#pragma once
// Time of day comes in through this interface so that tests can run on a fake
// clock: polling time-outs, automatic-log minutes and capture stamps all read it.
#include <string>

namespace kestro {

struct DateTime {
    int year = 2000, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0, msec = 0;

    // Time of day as a fraction of a day, the unit the transaction engine measures in.
    double TimeOfDay() const
    {
        return (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + msec) / 86400000.0;
    }
};

class IClock {
public:
    virtual ~IClock() = default;
    virtual DateTime Now() const = 0;
    // A time in the computer's own long time format (e.g. "14:02:31" or "2:02:31 PM").
    virtual std::string LongTime(int hour, int minute, int second) const = 0;
    // A date and time in the computer's own short date and long time format.
    virtual std::string DateTimeText(const DateTime& t) const = 0;
    // The date plus n days (n may be negative).
    virtual DateTime AddDays(const DateTime& t, int days) const = 0;
    // How far local time is ahead of UTC now, in minutes (negative west of Greenwich).
    virtual int UtcOffsetMinutes() const = 0;
};

// The clock the whole program reads. The system clock unless a test installs another.
IClock& Clock();
void SetClock(IClock* clock); // nullptr restores the system clock

// A clock that only moves when told to; formats times as hh:mm:ss and dates as dd/mm/yyyy.
class FakeClock : public IClock {
public:
    DateTime now;
    bool leadingZeroHour = true; // the long time format has "hh" (true) or "h" (false)
    int utcOffsetMinutes = 60;

    DateTime Now() const override { return now; }
    std::string LongTime(int hour, int minute, int second) const override;
    std::string DateTimeText(const DateTime& t) const override;
    DateTime AddDays(const DateTime& t, int days) const override;
    int UtcOffsetMinutes() const override { return utcOffsetMinutes; }
    void Advance(int ms); // carries over seconds, minutes, hours and days
    void Set(int hour, int minute, int second, int msec = 0)
    {
        now.hour = hour; now.minute = minute; now.second = second; now.msec = msec;
    }
};

// Installs a clock for the lifetime of the guard (tests).
class ScopedClock {
public:
    explicit ScopedClock(IClock& c) { SetClock(&c); }
    ~ScopedClock() { SetClock(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

} // namespace kestro
