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

// Moves pos past the text only on a full match and otherwise leaves it alone, so a caller can try
// one alternative after another at the same place. Near the end of the line compare sees a shorter
// piece, which counts as a mismatch.
inline bool Eat(const std::string& line, size_t& pos, const char* pszText)
{
    const size_t n = std::strlen(pszText);
    if (line.compare(pos, n, pszText) != 0)
        return false;
    pos += n;
    return true;
}

// Skips padding spaces before the digits. Unlike Eat it may have moved pos when it fails, so it
// has to be the last alternative tried at a position.
inline bool EatNumber(const std::string& line, size_t& pos, int& nValue)
{
    while (pos < line.size() && line[pos] == ' ')
        ++pos;
    const size_t start = pos;
    while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9')
        ++pos;
    // Eighteen digits still fit a long long, so stoll cannot throw; a value too large for an int
    // then becomes INT_MAX.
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
    // Stops eating at the first era that matches, so a second era name stays in the line and fails
    // the year test below.
    for (const char* pszEra : eras)
        bEra = bEra || Eat(line, pos, pszEra);
    int nEraYear = 0;
    // The first year has to be written 元: "平成 2年)" passes, "平成 1年)" does not. The numeral comes
    // last because EatNumber may move pos.
    if (!bEra || !(Eat(line, pos, "元年)") || Eat(line, pos, " 元年)")
                   || (Eat(line, pos, " ") && EatNumber(line, pos, nEraYear) && nEraYear > 1 && Eat(line, pos, "年)"))))
        return "era: " + line;
    int nMonth = 0;
    // Two narrow and two wide spaces stand in for a missing month. They are tried first, since
    // EatNumber would skip the narrow ones.
    if (!Eat(line, pos, "  　　")
        && !(EatNumber(line, pos, nMonth) && nMonth >= 1 && nMonth <= 12 && Eat(line, pos, "月　")))
        return "month: " + line;
    std::string rest = line.substr(pos);
    const size_t age = rest.rfind("(");
    const size_t nAgeTail = std::strlen("歳)");
    // The size test asks for at least one byte between "(" and "歳)". Cutting the age off leaves
    // the event's own ending last, where the list below looks for it.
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

// Puts dates on one scale of months: 1998/3 gives 23979 and 1998/4 gives 23980. The 12LL keeps
// years near INT_MAX from overflowing.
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
    // rfind from position 0 is a starts-with test. The size test keeps the subtraction after it
    // from wrapping round.
    if (last.rfind("現在の年齢は", 0) != 0 || last.size() < nTail
        || last.compare(last.size() - nTail, std::string::npos, "日です。") != 0)
        return "age: " + last;
    return "";
}

// The fields a line's text shows, read back from the text.
struct ShownFields
{
    // Kept as text, to be compared with the record's numbers printed out; a part the line does not
    // show stays empty.
    std::string strYear, strEraYear, strMonth, strEvent, strAge;
};

inline ShownFields ReadShownFields(const std::string& line)
{
    ShownFields shown;
    const size_t nYearEnd = line.find("年(");
    const size_t nEraEnd = line.find(')', nYearEnd);
    // A line without this frame returns with every field empty, which RecordFault reports, as a
    // printed year is never empty.
    if (line.rfind("西暦", 0) != 0 || nYearEnd == std::string::npos || nEraEnd == std::string::npos)
        return shown;
    const auto unspaced = [](const std::string& text) {
        std::string out;
        for (char c : text)
            if (c != ' ')
                out += c;
        return out;
    };
    shown.strYear = unspaced(line.substr(std::strlen("西暦"), nYearEnd - std::strlen("西暦")));
    // The closing 年 stays in and the padding goes: "年(平成 10年)" gives "平成10年", the form RecordFault
    // builds.
    shown.strEraYear = unspaced(line.substr(nYearEnd + std::strlen("年("), nEraEnd - nYearEnd - std::strlen("年(")));
    std::string rest = line.substr(nEraEnd + 1);
    const size_t nMonthEnd = rest.find("月　");
    const size_t nGap = rest.find("　");
    if (nMonthEnd != std::string::npos && nMonthEnd < nGap) {
        shown.strMonth = unspaced(rest.substr(0, nMonthEnd));
        rest.erase(0, nMonthEnd + std::strlen("月　"));
    } else if (rest.rfind("  　　", 0) == 0) {
        rest.erase(0, std::strlen("  　　"));
    }
    const size_t nAge = rest.rfind('(');
    if (nAge != std::string::npos && rest.size() > nAge + std::strlen("歳)")
        && rest.compare(rest.size() - std::strlen("歳)"), std::string::npos, "歳)") == 0) {
        shown.strAge = rest.substr(nAge + 1, rest.size() - nAge - 1 - std::strlen("歳)"));
        rest.erase(nAge);
    }
    shown.strEvent = rest;
    return shown;
}

// Empty when every record of the history MakeHistory just computed holds
// what its line shows, and its era year is that of its Western year.
inline std::string RecordFault(const CHistoryData& h)
{
    const std::vector<std::string> lines = SplitLines(h.m_strHistoryText);
    // The extra line is the age sentence. HistoryFault runs AgeSentenceFault first, so at least
    // two lines exist by now.
    if (lines.size() != h.m_lines.size() + 1)
        return "records: " + std::to_string(h.m_lines.size()) + " for " + std::to_string(lines.size() - 1) + " lines";
    const struct
    {
        const char* pszEra;
        // Western year less era year: 1989 - 1988 makes 平成 1. The year 1989 also fits 昭和 64, as
        // both eras fell in it.
        long long nOffset;
    } eras[] = { { "明治", 1867 }, { "大正", 1911 }, { "昭和", 1925 }, { "平成", 1988 }, { "令和", 2018 } };
    for (size_t i = 0; i < h.m_lines.size(); ++i) {
        const HistoryLine& r = h.m_lines[i];
        const ShownFields shown = ReadShownFields(lines[i]);
        const std::string strEraYear =
            std::string(r.pszEra) + (r.nEraYear == 1 ? std::string("元") : std::to_string(r.nEraYear)) + "年";
        bool bEraFits = false;
        for (const auto& era : eras)
            bEraFits = bEraFits || (r.pszEra == std::string(era.pszEra) && r.nEraYear == r.nYear - era.nOffset);
        // Month 0 and a cleared bAge mean the line must show nothing there, hence the empty
        // strings.
        if (shown.strYear != std::to_string(r.nYear) || shown.strEraYear != strEraYear || !bEraFits
            || shown.strMonth != (r.nMonth ? std::to_string(r.nMonth) : "")
            || shown.strEvent != r.strEvent.GetString() || shown.strAge != (r.bAge ? std::to_string(r.nAge) : "")
            || r.nStage < STAGE_ELEMENTARY || r.nStage > STAGE_DOCTOR)
            return "record: " + lines[i];
    }
    const PresentAge& age = h.m_presentAge;
    if (lines.back() != "現在の年齢は" + std::to_string(age.nYears) + "歳と" + std::to_string(age.nDays) + "日です。")
        return "present age: " + lines.back();
    return "";
}

// Empty when the history MakeHistory just computed is well formed.
inline std::string HistoryFault(const CHistoryData& h)
{
    const std::string strAgeFault = AgeSentenceFault(h);
    if (!strAgeFault.empty())
        return strAgeFault;
    const std::string strRecordFault = RecordFault(h);
    if (!strRecordFault.empty())
        return strRecordFault;
    const std::vector<std::string> lines = SplitLines(h.m_strHistoryText);
    // Stops before the last line, the age sentence, which does not have the résumé form.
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
        bool bLines = false;
        for (const HistoryLine& line : h.m_lines)
            bLines = bLines || line.nStage == nStage;
        if (!bLines)
            return strStage + "no text";
        if (stage.nEntryMonth < 1 || stage.nEntryMonth > 12 || stage.nExitMonth < 1 || stage.nExitMonth > 12)
            return strStage + "month";
        const long long nEntry = MonthIndex(stage.nEntryYear, stage.nEntryMonth);
        // Entering in the very month the last stage ended is allowed; only an earlier month is a
        // fault.
        if (nEntry < nPrevMonth)
            return strStage + "begins before the one before it ended";
        if (stage.nOutcome == OUTCOME_COMPLETED) {
            const long long nExit = MonthIndex(stage.nExitYear, stage.nExitMonth);
            if (nExit <= nEntry)
                return strStage + "ends before it began";
            nPrevMonth = nExit;
        } else if (stage.nLeaveYear > 0 && stage.nExitYear < stage.nEntryYear) {
            // A stage that was not completed is compared by year alone, and only when a leave year
            // is given.
            return strStage + "left before it began";
        }
        if (stage.nNextStage == STAGE_END)
            return "";
        // Stage numbers must rise along the path, so the walk cannot go round in a circle.
        if (stage.nNextStage <= nStage)
            return strStage + "the path goes back";
        nStage = stage.nNextStage;
    }
}

} // namespace history_invariants
