// The source of today's date for everything that reads it, so tests and
// kesvar-cli's --today can fix it.
#pragma once

// A day of the local calendar.
struct LocalDay
{
    int nYear = 0;
    int nMonth = 0;
    int nDay = 0;
};

// Whether the day is on the calendar: a year from 1 on, a month from 1 to
// 12 and a day within its month (29 February in leap years only).
bool IsCalendarDay(const LocalDay& day);

namespace Clock {

using Source = LocalDay (*)();

// Today from the installed source (the system clock unless replaced).
LocalDay Today();

// Installs a source; nullptr restores the system clock. Returns the previous one.
Source SetSource(Source source);

} // namespace Clock
