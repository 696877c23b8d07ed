// What kesvar-cli needs of the system it runs on: its files, standard
// streams and terminal. One implementation per platform.
#pragma once

#include "AtomicFile.h"
#include "Batch.h"

#include <memory>
#include <string>

// An output that is complete only once finished: a file is renamed over its
// target then, so an interrupted run leaves the old file.
class COutputTarget : public COutputSink
{
public:
    virtual bool Finish() = 0;
    // Why the last Write or Finish failed.
    virtual FileProblem Problem() const = 0;
};

// The length of the next piece of UTF-16 text from nDone for a console that
// takes at most nMax units a write: a piece never ends between the two halves
// of a surrogate pair (𠮷 in a copied name), which would show as two marks.
inline size_t ConsolePieceLength(const std::wstring& strText, size_t nDone, size_t nMax)
{
    size_t nPiece = strText.size() - nDone;
    if (nPiece > nMax) {
        nPiece = nMax;
        if ((strText[nDone + nPiece - 1] & 0xFC00) == 0xD800)
            --nPiece;
    }
    return nPiece;
}

class CConsole
{
public:
    virtual ~CConsole() = default;

    // The encoding written to redirected standard streams.
    void SetEncoding(TextEncoding encoding) { m_encoding = encoding; }

    // An input file, "-" for standard input; nSize is its size or -1 when
    // unknown. Null when it cannot be opened.
    virtual std::unique_ptr<CByteSource> OpenInput(const std::string& strPath, long long& nSize) = 0;
    // An output file, written beside its target and renamed over it; empty
    // for standard output; a device is written directly. Null, with the
    // reason, when it cannot be written.
    virtual std::unique_ptr<COutputTarget> OpenOutput(const std::string& strPath, FileProblem& problem) = 0;
    // Whether two paths ("-" for standard input) name one existing file,
    // whichever names, links or folders lead to it.
    virtual bool IsSameFile(const std::string& strInput, const std::string& strOutput) = 0;
    // Engine text to standard error, lines separated by CR LF.
    void WriteError(const std::string& strText) { WriteErrorText(strText, ENGINE_ENCODING); }
    // The same in another encoding: the rows of a sheet quote its cells as
    // they are, which engine text may not hold.
    virtual void WriteErrorText(const std::string& strText, TextEncoding encoding) = 0;
    // Whether standard error is a terminal.
    virtual bool IsTerminal() = 0;
    virtual int ProcessorCount() = 0;
    // A steady clock for the progress bar.
    virtual double Seconds() = 0;
    // The line end of text output on this system.
    virtual const char* Newline() const = 0;

protected:
    TextEncoding m_encoding = TextEncoding::Utf8;
};
