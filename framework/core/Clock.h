// The source of "now" for everything that reads the date, so tests can fix
// today.
#pragma once

#include <ctime>

// Every build counts time in 64 bits; 32 bits end in January 2038.
static_assert(sizeof(time_t) == 8, "time_t must have 64 bits");

namespace Clock {

using Source = time_t (*)();

// Seconds since the epoch from the installed source (the system clock unless
// a test replaced it).
time_t Now();

// Installs a source; nullptr restores the system clock. Returns the previous one.
Source SetSource(Source source);

} // namespace Clock
