/*
 * Takes points in time from the clock and converts them to local calendar fields, throwing
 * E_INVALIDARG when conversion fails.
 */
#include "CTime.h"

#include "CException.h"
#include "Clock.h"

CTime CTime::GetCurrentTime()
{
    return CTime(Clock::Now());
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
