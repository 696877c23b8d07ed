#include "Clock.h"

namespace {

time_t SystemNow()
{
    return std::time(nullptr);
}

Clock::Source g_source = SystemNow;

} // namespace

time_t Clock::Now()
{
    return g_source();
}

Clock::Source Clock::SetSource(Source source)
{
    Source previous = g_source;
    g_source = source ? source : SystemNow;
    return previous;
}
