// kesvar-cli --check: one person's stated 学歴 rows against the history.
#pragma once

#include "Console.h"
#include "RequestText.h"
#include "ResultFormat.h"

#include <string>
#include <vector>

struct CheckRun
{
    std::vector<std::string> stated; // --stated, as given
    std::string strStatedFile;       // --stated-file; "-" for standard input
    std::string strSheetPath;        // --csv: a sheet of persons instead
    OutputFormat format = OutputFormat::Text;
    TextEncoding encoding = TextEncoding::Utf8;
    std::string strOutputPath;
};

// Checks the rows against the birth date of the texts, or every person of
// the sheet. Returns CLI_DONE when they fit, CLI_REFUSED when not (for a
// sheet: any person), CLI_USAGE for a value, row or file that cannot be
// used; messages go to standard error with the prefix.
int RunCheck(const RequestTexts& texts, const CheckRun& run, CConsole& console, const char* pszPrefix);
