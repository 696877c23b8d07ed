#include "Calculation.h"

#include "CException.h"
#include "Clock.h"

#include <cstring>

namespace {

LocalDay g_today = {};

LocalDay FixedToday()
{
    return g_today;
}

bool Skip(const char*& p, const char* pEnd, LPCSTR pszText)
{
    const size_t nLength = std::strlen(pszText);
    if (static_cast<size_t>(pEnd - p) < nLength || std::memcmp(p, pszText, nLength) != 0)
        return false;
    p += nLength;
    return true;
}

bool EndsWith(const char* pBegin, const char* pEnd, LPCSTR pszText)
{
    const size_t nLength = std::strlen(pszText);
    return static_cast<size_t>(pEnd - pBegin) >= nLength && std::memcmp(pEnd - nLength, pszText, nLength) == 0;
}

void SkipSpaces(const char*& p, const char* pEnd)
{
    for (;;) {
        if (p < pEnd && *p == ' ')
            ++p;
        else if (!Skip(p, pEnd, "　"))
            return;
    }
}

// A number with an optional minus sign; false when there are no digits.
bool ReadNumber(const char*& p, const char* pEnd, int& nValue)
{
    const bool bNegative = p < pEnd && *p == '-';
    const char* q = bNegative ? p + 1 : p;
    long long nRead = 0;
    const char* pDigits = q;
    while (q < pEnd && *q >= '0' && *q <= '9' && q - pDigits < 10)
        nRead = nRead * 10 + (*q++ - '0');
    if (q == pDigits)
        return false;
    nValue = static_cast<int>(bNegative ? -nRead : nRead);
    p = q;
    return true;
}

// "西暦 1986年(昭和 61年) 4月　小学校入学(6歳)", or with spaces for the month.
void ReadLine(const char* p, const char* pEnd, HistoryRow& row)
{
    row.strText.assign(p, pEnd);
    if (!Skip(p, pEnd, "西暦"))
        return;
    SkipSpaces(p, pEnd);
    int nYear = 0;
    if (!ReadNumber(p, pEnd, nYear) || !Skip(p, pEnd, "年("))
        return;
    row.nYear = nYear;
    const char* pEra = p;
    while (p < pEnd && *p != ')')
        ++p;
    for (const char* q = pEra; q < p; ++q)
        if (*q != ' ')
            row.strEraYear += *q;
    if (p < pEnd)
        ++p;
    SkipSpaces(p, pEnd);
    const char* pMonth = p;
    int nMonth = 0;
    if (ReadNumber(p, pEnd, nMonth) && Skip(p, pEnd, "月"))
        row.nMonth = nMonth;
    else
        p = pMonth;
    SkipSpaces(p, pEnd);
    // "(6歳)" at the end is the age, not part of the event.
    const char* pEventEnd = pEnd;
    if (EndsWith(p, pEnd, "歳)")) {
        const char* pOpen = pEnd;
        while (pOpen > p && *pOpen != '(')
            --pOpen;
        const char* q = pOpen + 1;
        int nAge = 0;
        if (*pOpen == '(' && ReadNumber(q, pEnd, nAge) && Skip(q, pEnd, "歳)") && q == pEnd) {
            row.bAge = true;
            row.nAge = nAge;
            pEventEnd = pOpen;
        }
    }
    row.strEvent.assign(p, pEventEnd);
}

} // namespace

void UseToday(const CalendarDay& today)
{
    if (today.nYear == 0) {
        Clock::SetSource(nullptr);
        return;
    }
    g_today = today;
    Clock::SetSource(FixedToday);
}

bool Calculate(const HistoryRequest& request, CHistoryData& history, CalculationResult& result)
{
    result.strMessage.clear();
    result.bDone = false;
    const int nRefusal = ApplyRequest(request, history);
    try {
        if (nRefusal == REFUSAL_NONE) {
            result.strText = history.MakeHistory();
            ReadHistoryText(result.strText, result);
            result.bDone = true;
            return true;
        }
        result.strMessage = RefusalMessage(nRefusal);
    } catch (const CException& e) {
        result.strMessage = e.GetErrorMessage().GetString();
    }
    result.strText.Empty();
    result.rows.clear();
    result.strPresentAge.clear();
    return false;
}

void ReadHistoryText(const CString& strText, CalculationResult& result)
{
    // The rows of the last call are reused: a sheet's persons would otherwise
    // allocate every line anew.
    size_t nRows = 0;
    const char* p = strText.GetString();
    const char* pEnd = p + strText.GetLength();
    for (;;) {
        const char* pLineEnd = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(pEnd - p)));
        while (pLineEnd && !(pLineEnd + 1 < pEnd && pLineEnd[1] == '\n'))
            pLineEnd = static_cast<const char*>(std::memchr(pLineEnd + 1, '\r', static_cast<size_t>(pEnd - pLineEnd - 1)));
        if (!pLineEnd) {
            // The last line, without a line break, is the present-age sentence.
            result.strPresentAge.assign(p, pEnd);
            result.rows.resize(nRows);
            return;
        }
        if (nRows == result.rows.size())
            result.rows.emplace_back();
        HistoryRow& row = result.rows[nRows++];
        row.nYear = row.nMonth = row.nAge = 0;
        row.bAge = false;
        row.strEraYear.clear();
        row.strEvent.clear();
        ReadLine(p, pLineEnd, row);
        p = pLineEnd + 2;
    }
}
