#include "Clock.h"

#include "CException.h"

#include <ctime>

// The system clock counts in 64 bits; 32 bits end in January 2038. The web
// build's runtime has only 32 bits, so its page always passes the browser's
// date instead.
#ifndef __EMSCRIPTEN__
static_assert(sizeof(time_t) == 8, "time_t must have 64 bits");
#endif

namespace {

LocalDay SystemToday()
{
    const time_t now = std::time(nullptr);
    struct tm local = {};
#ifdef _WIN32
    const bool bOk = localtime_s(&local, &now) == 0;
#else
    const bool bOk = localtime_r(&now, &local) != nullptr;
#endif
    if (!bOk)
        AfxThrowOleException(E_INVALIDARG);
    return { local.tm_year + 1900, local.tm_mon + 1, local.tm_mday };
}

Clock::Source g_source = SystemToday;

} // namespace

bool IsCalendarDay(const LocalDay& day)
{
    static const int kDays[12] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    if (day.nYear < 1 || day.nMonth < 1 || day.nMonth > 12 || day.nDay < 1)
        return false;
    const bool bLeapYear = day.nYear % 4 == 0 && (day.nYear % 100 != 0 || day.nYear % 400 == 0);
    return day.nDay <= kDays[day.nMonth - 1] + (day.nMonth == 2 && bLeapYear ? 1 : 0);
}

LocalDay Clock::Today()
{
    return g_source();
}

Clock::Source Clock::SetSource(Source source)
{
    Source previous = g_source;
    g_source = source ? source : SystemToday;
    return previous;
}
