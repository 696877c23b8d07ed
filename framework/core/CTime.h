// Today's local calendar date.
#pragma once

#include "AfxTypes.h"
#include "Clock.h"

// windows.h maps this name to GetTickCount.
#undef GetCurrentTime

class CTime
{
public:
    // Today from the installed clock; throws COleException E_INVALIDARG when
    // the system clock cannot be read as a local date.
    static CTime GetCurrentTime() { return CTime(Clock::Today()); }

    explicit CTime(const LocalDay& day) : m_day(day) {}
    int GetYear() const { return m_day.nYear; }
    int GetMonth() const { return m_day.nMonth; }
    int GetDay() const { return m_day.nDay; }

private:
    LocalDay m_day;
};
