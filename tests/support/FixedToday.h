// Fixes "today" for the code under test while in scope.
#pragma once

#include "Clock.h"

#include <ctime>

class FixedToday
{
public:
    FixedToday(int nYear, int nMonth, int nDay)
    {
        struct tm local = {};
        local.tm_year = nYear - 1900;
        local.tm_mon = nMonth - 1;
        local.tm_mday = nDay;
        local.tm_hour = 12;
        local.tm_isdst = -1;
        s_now = std::mktime(&local);
        m_previous = Clock::SetSource([] { return s_now; });
    }
    ~FixedToday() { Clock::SetSource(m_previous); }
    FixedToday(const FixedToday&) = delete;
    FixedToday& operator=(const FixedToday&) = delete;

private:
    static inline time_t s_now = 0;
    Clock::Source m_previous;
};
