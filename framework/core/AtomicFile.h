// Whole-file reads and atomic whole-file replacement: the settings files'
// only way to the disk. Paths are std::filesystem::path, which holds UTF-16
// on Windows, so any folder name works.
#pragma once

#include <filesystem>
#include <string>

enum class FileRead
{
    Read,    // the whole content was read
    Missing, // no such file: the content is empty
    Failed,  // it exists but could not be read (a folder, no access)
};

FileRead ReadWholeFile(const std::filesystem::path& path, std::string& strContent);

// Writes the content to a new file beside path, flushes it to the disk and
// renames it over path, so path holds either its old or its new content and
// never a part of it. On failure the temporary file is removed again.
bool ReplaceWholeFile(const std::filesystem::path& path, const std::string& strContent);
