// Helpers for reading the engine's text in tests.
#pragma once

#include "CString.h"

#include <string>
#include <vector>

// Splits at CR LF; the part after the last line end is the last element.
inline std::vector<std::string> SplitLines(const CString& strText)
{
    std::vector<std::string> lines;
    const std::string text(strText.GetString());
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

inline bool Contains(const std::vector<std::string>& lines, const char* pszLine)
{
    for (const std::string& line : lines)
        if (line == pszLine)
            return true;
    return false;
}
