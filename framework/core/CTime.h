// A point in time with the framework's date check.
#pragma once

#include "AfxTypes.h"

#include <ctime>

// windows.h maps this name to GetTickCount.
#undef GetCurrentTime

class CTime
{
public:
    // Today's point in time from the installed clock.
    static CTime GetCurrentTime();

    explicit CTime(time_t time) : m_time(time) {}
    // Local time; daylight saving is left for the system to decide. Throws
    // COleException E_FAIL for a year before 1900, a month outside 1 to 12 or
    // a day outside 1 to 31, and E_INVALIDARG when the conversion fails.
    // A day beyond the end of its month carries into the next month.
    CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);

    time_t GetTime() const { return m_time; }
    // Local calendar fields; throws COleException E_INVALIDARG when the point
    // cannot be converted.
    int GetYear() const { return LocalTime().tm_year + 1900; }
    int GetMonth() const { return LocalTime().tm_mon + 1; }
    int GetDay() const { return LocalTime().tm_mday; }

private:
    struct tm LocalTime() const;

    time_t m_time;
};
