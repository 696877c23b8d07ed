// kesvar-cli's options and run, independent of the platform.
#pragma once

#include "Console.h"

#include <string>
#include <vector>

// Exit statuses.
enum {
    CLI_DONE = 0,
    CLI_REFUSED = 1,  // a refusal, or any person of a sheet refused or unreadable
    CLI_USAGE = 2     // an option, a value or a file that cannot be used
};

// Runs with the arguments after the program name, UTF-8 (or Shift-JIS where
// they are not valid UTF-8).
int RunCli(const std::vector<std::string>& args, CConsole& console);
