// kesvar-cli's options and run, independent of the platform.
#pragma once

#include "Console.h"

#include <memory>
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

// An argument (a value, a path) in engine text: UTF-8, or Shift-JIS where it
// is not valid UTF-8.
CString ArgumentText(const std::string& strArg);

// An output failure naming its target and why.
CString OutputFailure(const std::string& strPath, FileProblem problem);

// A sheet's input and its output, opened before any work.
struct SheetFiles
{
    std::unique_ptr<CByteSource> source;
    long long nSize = -1; // -1 where unknown
    std::unique_ptr<COutputTarget> target;
};
// Never the sheet as its own output; strError says why a file cannot be used.
bool OpenSheetFiles(CConsole& console, const std::string& strInput, const std::string& strOutput, SheetFiles& files,
                    CString& strError);
