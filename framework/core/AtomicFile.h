// Whole-file reads and atomic whole-file replacement: the settings files'
// only way to the disk.
#pragma once

#include <cstddef>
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
    Read,     // the whole content was read
    Missing,  // no such file: the content is empty
    Failed,   // it exists but could not be read (a folder, no access)
    TooLarge, // larger than the limit: the content is empty
};

FileRead ReadWholeFile(const NativePath& path, std::string& strContent,
                       size_t nLimit = static_cast<size_t>(-1));

// Why a file could not be written, in the words the user needs.
enum class FileProblem
{
    None,
    NoFolder,    // the folder does not exist
    NotWritable, // no right to write there, a read-only disk, a folder of that name
    DiskFull,
    Other,
};

#ifndef _WIN32
// What an errno from opening or writing a file means to the user.
FileProblem ProblemOfErrno(int nError);
// Writes all of the data to a file descriptor, through interruptions.
bool WriteAllTo(int fd, const char* pData, size_t nLength);
#endif

// Writes the content to a new file beside path, flushes it to the disk and
// renames it over path, so path holds either its old or its new content and
// never a part of it. On failure the temporary file is removed again.
bool ReplaceWholeFile(const NativePath& path, const std::string& strContent);

// The same write for a content made in pieces, so that it need not be held
// whole: each piece goes to the temporary file, and Commit flushes it and
// renames it over the target. A writer destroyed before Commit removes its
// temporary file, leaving the target as it was.
//
// The temporary file stays locked by its writer until it has been renamed,
// so that a clean-up by another program (on another computer sharing the
// folder, or in another process id space) can never take it: Open removes
// only leftovers of the same target that nobody holds.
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
    // Why the last Open, Write or Commit failed.
    FileProblem Problem() const { return m_problem; }

    // For a signal or console handler that ends the program: removes the
    // temporary file of every writer still open. Async-signal-safe on POSIX.
    static void AbandonAll();

private:
    // Creates the temporary file, locked, and keeps it open; bTaken when the
    // name already exists.
    bool CreateTemporary(const NativePath& temporary, bool& bTaken);
    bool Rename();
    void Close();
    void Fail();

    NativePath m_path; // the file replaced: a symbolic link's target on POSIX
    NativePath m_temporary;
#ifdef _WIN32
    void* m_hFile = nullptr;
#else
    int m_fd = -1;
#endif
    bool m_bOk = false;
    FileProblem m_problem = FileProblem::None;
};
