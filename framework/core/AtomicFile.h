// Whole-file reads and atomic whole-file replacement: the settings files'
// only way to the disk.
#pragma once

#include <string>

// A path in the platform's own text: UTF-16 on Windows, so any folder name
// works. A std::filesystem::path converts to it by itself; the programs keep
// away from path, whose conversions link the whole locale library in.
#ifdef _WIN32
using NativePath = std::wstring;
#else
using NativePath = std::string;
#endif

enum class FileRead
{
    Read,    // the whole content was read
    Missing, // no such file: the content is empty
    Failed,  // it exists but could not be read (a folder, no access)
};

FileRead ReadWholeFile(const NativePath& path, std::string& strContent);

// Writes the content to a new file beside path, flushes it to the disk and
// renames it over path, so path holds either its old or its new content and
// never a part of it. On failure the temporary file is removed again.
bool ReplaceWholeFile(const NativePath& path, const std::string& strContent);
