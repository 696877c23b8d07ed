/*
 * Turns history lines and the present age into the Japanese text of the result. EraOf picks the
 * era label for a year and month, and ToReiwa can then change the label of a 2019 line; AppendLine
 * writes whatever label the line carries by then, so relabelling has to come first. HistoryText
 * joins the lines and ends with the age sentence. The append functions add to the caller's string
 * and keep no state. ErasOfYear follows a different rule from EraOf and reports both eras of a
 * changeover year.
 */
#include "HistoryLines.h"

#include "Saturate.h"

#include <cstring>

namespace {

const char kReiwa[] = "令和";
const char kHeisei[] = "平成";

// printf's "%*d".
void AppendNumber(std::string& strOut, int nValue, int nWidth = 0)
{
    char szDigits[16];
    char* const pEnd = szDigits + sizeof szDigits;
    char* p = pEnd;
    // Widened before negating, since the lowest int has no positive counterpart in int.
    long long nRest = nValue < 0 ? -static_cast<long long>(nValue) : nValue;
    // Runs at least once, so 0 is written as a digit.
    do {
        *--p = static_cast<char>('0' + nRest % 10);
        nRest /= 10;
    } while (nRest > 0);
    if (nValue < 0)
        *--p = '-';
    if (pEnd - p < nWidth)
        strOut.append(static_cast<size_t>(nWidth - (pEnd - p)), ' ');
    strOut.append(p, static_cast<size_t>(pEnd - p));
}

// printf's "%*d年", where a year 1 is written 元年 in the room of its last
// two characters.
void AppendYear(std::string& strOut, int nYear, int nWidth)
{
    if (nYear != 1) {
        AppendNumber(strOut, nYear, nWidth);
        strOut += "年";
        return;
    }
    // Width 4 gives two spaces before 元年, width 2 none.
    if (nWidth > 2)
        strOut.append(static_cast<size_t>(nWidth - 2), ' ');
    strOut += "元年";
}

// EraOf starts 令和 at year 2, in 2020, so year 1 appears only on a line that ToReiwa has changed.
bool IsRelabelledReiwa(const HistoryLine& line)
{
    return line.nEraYear == 1 && std::strcmp(line.pszEra, kReiwa) == 0;
}

} // namespace

// In 1912 and 1926 an era began within the year, so the month decides there:
// a month counts to the era in force at its end (Taishō from 30 July 1912,
// Shōwa from 25 December 1926). Elsewhere the year alone decides.
HistoryLines::EraYear HistoryLines::EraOf(int nYear, int nMonth)
{
    // Tested from the latest era back, each test relying on those above having failed. All of 2019
    // comes out as 平成31, whatever the month.
    if (nYear >= 2020)
        return { kReiwa, SaturateInt(nYear - 2018LL) };
    if (nYear >= 1989)
        return { kHeisei, nYear - 1988 };
    if (nYear > 1926 || (nYear == 1926 && nMonth >= 12))
        return { "昭和", nYear - 1925 };
    if (nYear > 1912 || (nYear == 1912 && nMonth >= 7))
        return { "大正", nYear - 1911 };
    return { "明治", SaturateInt(nYear - 1867LL) };
}

void HistoryLines::ToReiwa(HistoryLine& line)
{
    // Only 平成31 matches, so a second call changes nothing. The month is not looked at; which lines
    // to pass is the caller's choice.
    if (line.nEraYear == 31 && std::strcmp(line.pszEra, kHeisei) == 0) {
        line.pszEra = kReiwa;
        line.nEraYear = 1;
    }
}

void HistoryLines::AppendLine(const HistoryLine& line, std::string& strOut)
{
    strOut += "西暦 ";
    AppendYear(strOut, line.nYear, 4);
    strOut += '(';
    if (IsRelabelledReiwa(line)) {
        strOut += "令和元年";
    } else {
        strOut += line.pszEra;
        strOut += ' ';
        AppendYear(strOut, line.nEraYear, 2);
    }
    strOut += ')';
    // Month 0 marks a line dated by year only; the blanks take the room of the month so that the
    // events stay aligned.
    if (line.nMonth != 0) {
        AppendNumber(strOut, line.nMonth, 2);
        strOut += "月　";
    } else {
        strOut += "  　　";
    }
    strOut += line.strEvent.GetString();
    if (line.bAge) {
        strOut += '(';
        AppendNumber(strOut, line.nAge);
        strOut += "歳)";
    }
}

void HistoryLines::AppendEraYear(const HistoryLine& line, std::string& strOut)
{
    strOut += line.pszEra;
    if (line.nEraYear == 1)
        strOut += "元";
    else
        AppendNumber(strOut, line.nEraYear);
    strOut += "年";
}

void HistoryLines::AppendPresentAge(const PresentAge& age, std::string& strOut)
{
    strOut += "現在の年齢は";
    AppendNumber(strOut, age.nYears);
    strOut += "歳と";
    AppendNumber(strOut, age.nDays);
    strOut += "日です。";
}

CString HistoryText(const std::vector<HistoryLine>& lines, const PresentAge& age)
{
    std::string strText;
    // The sizes are only an estimate to save reallocations; longer text still fits.
    strText.reserve(lines.size() * 64 + 40);
    for (const HistoryLine& line : lines) {
        HistoryLines::AppendLine(line, strText);
        strText += "\r\n";
    }
    HistoryLines::AppendPresentAge(age, strText);
    return CString(strText.data(), static_cast<int>(strText.size()));
}

int HistoryLines::ErasOfYear(int nYear, EraYear (&eras)[2])
{
    // Each era with the Western year of its first day.
    static const EraYear kEraStarts[] = { { "明治", 1868 }, { "大正", 1912 }, { "昭和", 1926 },
                                          { "平成", 1989 }, { "令和", 2019 } };
    const int nEras = static_cast<int>(sizeof(kEraStarts) / sizeof(kEraStarts[0]));
    int nFound = 0;
    for (int i = 0; i < nEras && nFound < 2; ++i) {
        const bool bBegun = kEraStarts[i].nYear <= nYear;
        // With >=, the year an era gives way counts for both: 1989 yields 昭和64, then 平成1. For 1867
        // nothing has begun, so 0 is returned and eras is left untouched.
        const bool bEndsLater = i + 1 == nEras || kEraStarts[i + 1].nYear >= nYear;
        if (bBegun && bEndsLater)
            eras[nFound++] = { kEraStarts[i].pszName, nYear - kEraStarts[i].nYear + 1 };
    }
    return nFound;
}
