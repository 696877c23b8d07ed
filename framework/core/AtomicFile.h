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

// The same write for a content made in pieces, so that it need not be held
// whole: each piece goes to the temporary file, and Commit flushes it and
// renames it over the target. A writer destroyed before Commit removes its
// temporary file, leaving the target as it was.
class CAtomicFileWriter
{
public:
    CAtomicFileWriter() = default;
    ~CAtomicFileWriter();
    CAtomicFileWriter(const CAtomicFileWriter&) = delete;
    CAtomicFileWriter& operator=(const CAtomicFileWriter&) = delete;

    bool Open(const NativePath& path);
    bool Write(const char* pData, size_t nLength);
    bool Commit();

private:
    // Creates the temporary file and keeps it open; bTaken when the name
    // already exists.
    bool CreateTemporary(const NativePath& temporary, bool& bTaken);
    void Close();

    NativePath m_path;
    NativePath m_temporary;
#ifdef _WIN32
    void* m_hFile = nullptr;
#else
    int m_fd = -1;
#endif
    bool m_bOk = false;
};
