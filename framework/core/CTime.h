// A point in time and its local calendar date.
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
    // Local calendar fields; throws COleException E_INVALIDARG when the point
    // cannot be converted.
    int GetYear() const { return LocalTime().tm_year + 1900; }
    int GetMonth() const { return LocalTime().tm_mon + 1; }
    int GetDay() const { return LocalTime().tm_mday; }

private:
    struct tm LocalTime() const;

    time_t m_time;
};
