// What every computed history must be, whatever the inputs: résumé lines of
// the fixed form, the age sentence last, and the stages of the path in time
// order. Shared by the sweep test and the request fuzz target.
#pragma once

#include "HistoryData.h"
#include "HistoryTestSupport.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

namespace history_invariants {

inline bool Eat(const std::string& line, size_t& pos, const char* pszText)
{
    const size_t n = std::strlen(pszText);
    if (line.compare(pos, n, pszText) != 0)
        return false;
    pos += n;
    return true;
}

inline bool EatNumber(const std::string& line, size_t& pos, int& nValue)
{
    while (pos < line.size() && line[pos] == ' ')
        ++pos;
    const size_t start = pos;
    while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9')
        ++pos;
    if (pos == start || pos - start > 18)
        return false;
    nValue = static_cast<int>(std::min<long long>(std::stoll(line.substr(start, pos - start)), INT_MAX));
    return true;
}

// Empty when the résumé line is well formed, otherwise what is wrong.
inline std::string LineFault(const std::string& line)
{
    size_t pos = 0;
    int nYear = 0;
    if (!Eat(line, pos, "西暦 ") || !EatNumber(line, pos, nYear) || !Eat(line, pos, "年("))
        return "date: " + line;
    const char* eras[] = { "明治", "大正", "昭和", "平成", "令和" };
    bool bEra = false;
    for (const char* pszEra : eras)
        bEra = bEra || Eat(line, pos, pszEra);
    int nEraYear = 0;
    if (!bEra || !(Eat(line, pos, "元年)") || Eat(line, pos, " 元年)")
                   || (Eat(line, pos, " ") && EatNumber(line, pos, nEraYear) && nEraYear > 1 && Eat(line, pos, "年)"))))
        return "era: " + line;
    int nMonth = 0;
    if (!Eat(line, pos, "  　　")
        && !(EatNumber(line, pos, nMonth) && nMonth >= 1 && nMonth <= 12 && Eat(line, pos, "月　")))
        return "month: " + line;
    std::string rest = line.substr(pos);
    const size_t age = rest.rfind("(");
    const size_t nAgeTail = std::strlen("歳)");
    if (age != std::string::npos && rest.size() >= age + 2 + nAgeTail
        && rest.compare(rest.size() - nAgeTail, nAgeTail, "歳)") == 0)
        rest.erase(age);
    const char* endings[] = { "入学", "卒業", "修了", "中退", "除籍", "編入", "大学院博士" };
    for (const char* pszEnding : endings) {
        const size_t n = std::strlen(pszEnding);
        if (rest.size() >= n && rest.compare(rest.size() - n, n, pszEnding) == 0)
            return "";
    }
    return "text: " + line;
}

inline long long MonthIndex(int nYear, int nMonth)
{
    return nYear * 12LL + nMonth;
}

// Empty when the history MakeHistory just computed has at least one line
// and the age sentence after it, whatever the numbers.
inline std::string AgeSentenceFault(const CHistoryData& h)
{
    const std::vector<std::string> lines = SplitLines(h.m_strHistoryText);
    if (lines.size() < 2)
        return "fewer than two lines";
    const std::string& last = lines.back();
    const size_t nTail = std::strlen("日です。");
    if (last.rfind("現在の年齢は", 0) != 0 || last.size() < nTail
        || last.compare(last.size() - nTail, std::string::npos, "日です。") != 0)
        return "age: " + last;
    return "";
}

// Empty when the history MakeHistory just computed is well formed.
inline std::string HistoryFault(const CHistoryData& h)
{
    const std::string strAgeFault = AgeSentenceFault(h);
    if (!strAgeFault.empty())
        return strAgeFault;
    const std::vector<std::string> lines = SplitLines(h.m_strHistoryText);
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string strFault = LineFault(lines[i]);
        if (!strFault.empty())
            return strFault;
    }
    // Walk the path: each stage begins no earlier than the last one ended.
    long long nPrevMonth = LLONG_MIN;
    int nStage = STAGE_ELEMENTARY;
    while (true) {
        const StageData& stage = h.Stage(nStage);
        const std::string strStage = "stage " + std::to_string(nStage) + ": ";
        if (stage.strText.IsEmpty())
            return strStage + "no text";
        if (stage.nEntryMonth < 1 || stage.nEntryMonth > 12 || stage.nExitMonth < 1 || stage.nExitMonth > 12)
            return strStage + "month";
        const long long nEntry = MonthIndex(stage.nEntryYear, stage.nEntryMonth);
        if (nEntry < nPrevMonth)
            return strStage + "begins before the one before it ended";
        if (stage.nOutcome == OUTCOME_COMPLETED) {
            const long long nExit = MonthIndex(stage.nExitYear, stage.nExitMonth);
            if (nExit <= nEntry)
                return strStage + "ends before it began";
            nPrevMonth = nExit;
        } else if (stage.nLeaveYear > 0 && stage.nExitYear < stage.nEntryYear) {
            return strStage + "left before it began";
        }
        if (stage.nNextStage == STAGE_END)
            return "";
        if (stage.nNextStage <= nStage)
            return strStage + "the path goes back";
        nStage = stage.nNextStage;
    }
}

} // namespace history_invariants
