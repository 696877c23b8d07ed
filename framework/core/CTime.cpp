#include "CTime.h"

#include "CException.h"
#include "Clock.h"

CTime CTime::GetCurrentTime()
{
    return CTime(Clock::Now());
}

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec)
{
    if (nYear < 1900 || nMonth < 1 || nMonth > 12 || nDay < 1 || nDay > 31 || nHour < 0 || nHour > 23
        || nMin < 0 || nMin > 59 || nSec < 0 || nSec > 59)
        AfxThrowOleException(E_FAIL);
    struct tm local = {};
    local.tm_year = nYear - 1900;
    local.tm_mon = nMonth - 1;
    local.tm_mday = nDay;
    local.tm_hour = nHour;
    local.tm_min = nMin;
    local.tm_sec = nSec;
    local.tm_isdst = -1;
    m_time = std::mktime(&local);
    if (m_time == static_cast<time_t>(-1))
        AfxThrowOleException(E_INVALIDARG);
}

struct tm CTime::LocalTime() const
{
    struct tm local = {};
#ifdef _WIN32
    const bool bOk = localtime_s(&local, &m_time) == 0;
#else
    const bool bOk = localtime_r(&m_time, &local) != nullptr;
#endif
    if (!bOk)
        AfxThrowOleException(E_INVALIDARG);
    return local;
}
