// Fixes "today" for the code under test while in scope.
#pragma once

#include "Clock.h"

class FixedToday
{
public:
    FixedToday(int nYear, int nMonth, int nDay)
    {
        s_today = { nYear, nMonth, nDay };
        m_previous = Clock::SetSource([] { return s_today; });
    }
    ~FixedToday() { Clock::SetSource(m_previous); }
    FixedToday(const FixedToday&) = delete;
    FixedToday& operator=(const FixedToday&) = delete;

private:
    static inline LocalDay s_today = {};
    Clock::Source m_previous;
};
