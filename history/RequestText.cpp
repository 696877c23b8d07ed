#include "RequestText.h"

#include "NarrowText.h"
#include "Numbers.h"

#include <algorithm>
#include <cstring>
#include <string_view>

const char FULL_TERM_OUTCOME[] = "単位取得満期退学";

namespace {

const char kWideSpace[] = "　";

// The length of the text without the spaces and tabs, narrow or full-width,
// that a sheet's cells often carry at their end; nBegin is where it starts.
// Plain ASCII, as most cells are, is trimmed from both ends at once.
int TrimmedEnd(const char* p, int nLength, int& nBegin)
{
    nBegin = 0;
    if (std::all_of(p, p + nLength, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        const auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
        int nEnd = nLength;
        while (nEnd > 0 && isSpace(p[nEnd - 1]))
            --nEnd;
        while (nBegin < nEnd && isSpace(p[nBegin]))
            ++nBegin;
        return nEnd;
    }
    const int nWide = static_cast<int>(sizeof kWideSpace) - 1;
    const auto isSpace = [&](int nAt, int nChar) {
        return (nChar == 1 && (p[nAt] == ' ' || p[nAt] == '\t'))
            || (nChar == nWide && p[nAt] == kWideSpace[0] && std::memcmp(p + nAt, kWideSpace, nWide) == 0);
    };
    nBegin = -1;
    int nEnd = 0;
    for (int i = 0; i < nLength;) {
        const int nChar = NarrowText::CharLength(p, i, nLength);
        if (!isSpace(i, nChar)) {
            if (nBegin < 0)
                nBegin = i;
            nEnd = i + nChar;
        }
        i += nChar;
    }
    if (nBegin < 0)
        nBegin = 0;
    return nEnd;
}

// Whether the text is empty or spaces only.
bool IsBlank(const CString& strText)
{
    int nBegin = 0;
    return TrimmedEnd(strText.GetString(), strText.GetLength(), nBegin) == 0;
}

// Without surrounding spaces, full-width digits (as a Japanese sheet often
// holds them) made plain.
CString Normalized(const CString& strText)
{
    int nBegin = 0;
    const int nEnd = TrimmedEnd(strText.GetString(), strText.GetLength(), nBegin);
    const std::string_view trimmed(strText.GetString() + nBegin, static_cast<size_t>(nEnd - nBegin));
    if (std::all_of(trimmed.begin(), trimmed.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return CString(trimmed.data(), nEnd - nBegin);
    const std::string strAscii = AfxAsciiDigits(trimmed);
    return CString(strAscii.data(), static_cast<int>(strAscii.size()));
}

// Reads 1 to nMaxDigits decimal digits at p.
bool ReadNumber(const char*& p, int nMaxDigits, int& nValue)
{
    nValue = 0;
    int nDigits = 0;
    while (*p >= '0' && *p <= '9') {
        if (++nDigits > nMaxDigits)
            return false;
        nValue = nValue * 10 + (*p++ - '0');
    }
    return nDigits > 0;
}

// A whole number of up to nMaxDigits digits, leading zeros aside, from 0 to
// nMax.
bool ReadWhole(const CString& strText, int nMaxDigits, int nMax, int& nValue)
{
    const CString strValue = Normalized(strText);
    const char* p = strValue.GetString();
    int nRead = 0;
    while (*p == '0' && p[1] != '\0')
        ++p; // leading zeros
    if (!ReadNumber(p, nMaxDigits, nRead) || *p != '\0' || nRead > nMax)
        return false;
    nValue = nRead;
    return true;
}

bool Skip(const char*& p, LPCSTR pszText)
{
    const size_t nLength = std::strlen(pszText);
    if (std::strncmp(p, pszText, nLength) != 0)
        return false;
    p += nLength;
    return true;
}

// "Y-M-D", "Y/M/D" or "Y年M月D日" from p on, to the end of the text.
bool ReadWesternDate(const char* p, int& nYear, int& nMonth, int& nDay)
{
    if (!ReadNumber(p, 4, nYear))
        return false;
    if (Skip(p, "年"))
        return ReadNumber(p, 2, nMonth) && Skip(p, "月") && ReadNumber(p, 2, nDay) && Skip(p, "日") && *p == '\0';
    const char chSeparator = *p;
    if (chSeparator != '-' && chSeparator != '/')
        return false;
    ++p;
    if (!ReadNumber(p, 2, nMonth) || *p++ != chSeparator)
        return false;
    return ReadNumber(p, 2, nDay) && *p == '\0';
}

// The era year: digits, or 元 for the first of an era.
bool ReadEraYear(const char*& p, int nEra, int& nYear)
{
    if (nEra != DEFAULT_ERA && Skip(p, "元")) {
        nYear = 1;
        return true;
    }
    return ReadNumber(p, 4, nYear);
}

struct EraLetter
{
    char chLetter;
    LPCSTR pszEra;
};
const EraLetter kEraLetters[] = { { 'S', "昭和" }, { 'H', "平成" }, { 'R', "令和" } };

// The era of the list that a text starts with, by name or by letter
// (followed by the number); -1 for none.
int ReadEra(const char*& p, bool& bLetter)
{
    for (int nEra = 0; nEra < ERA_COUNT; ++nEra) {
        if (Skip(p, ERA_NAMES[nEra])) {
            bLetter = false;
            return nEra;
        }
    }
    const char chUpper = (*p >= 'a' && *p <= 'z') ? static_cast<char>(*p - 'a' + 'A') : *p;
    for (const EraLetter& letter : kEraLetters) {
        if (chUpper == letter.chLetter) {
            ++p;
            bLetter = true;
            return FindChoice(ERA_NAMES, ERA_COUNT, letter.pszEra);
        }
    }
    return -1;
}

bool ReadEraDate(const char* p, int& nEra, int& nYear, int& nMonth, int& nDay)
{
    bool bLetter = false;
    nEra = ReadEra(p, bLetter);
    if (nEra < 0 || !ReadEraYear(p, nEra, nYear))
        return false;
    if (bLetter)
        return *p++ == '.' && ReadNumber(p, 2, nMonth) && *p++ == '.' && ReadNumber(p, 2, nDay) && *p == '\0';
    return Skip(p, "年") && ReadNumber(p, 2, nMonth) && Skip(p, "月") && ReadNumber(p, 2, nDay) && Skip(p, "日")
        && *p == '\0';
}

CString Problem(const NamedText& text, LPCSTR pszReason)
{
    CString strError;
    strError.Format("%s「%s」: %s", text.strName.GetString(), text.strValue.GetString(), pszReason);
    return strError;
}

// Looks an optional text up in a list; empty keeps nIndex as it is.
bool ReadChoice(const NamedText& text, const LPCSTR* pTexts, int nCount, int& nIndex, CString& strError)
{
    const CString strValue = Normalized(text.strValue);
    if (strValue.IsEmpty())
        return true;
    const int nFound = FindChoice(pTexts, nCount, strValue);
    if (nFound < 0) {
        strError = Problem(text, "一覧にありません");
        return false;
    }
    nIndex = nFound;
    return true;
}

// The days each era of the list covers; an era still running has no end.
struct EraSpan
{
    LocalDay first;
    LocalDay last;
};
const EraSpan kEraSpans[ERA_COUNT] = {
    { {}, {} },
    { { 1926, 12, 25 }, { 1989, 1, 7 } },
    { { 1989, 1, 8 }, { 2019, 4, 30 } },
    { { 2019, 5, 1 }, {} },
};

// Births from 1868 on: the engine's era table starts with Meiji.
const LocalDay kEarliestBirth = { 1868, 1, 1 };

bool IsBefore(const LocalDay& a, const LocalDay& b)
{
    if (a.nYear != b.nYear)
        return a.nYear < b.nYear;
    if (a.nMonth != b.nMonth)
        return a.nMonth < b.nMonth;
    return a.nDay < b.nDay;
}

// "昭和は1926年12月25日から1989年1月7日までです", or without the end.
CString EraSpanText(int nEra)
{
    const EraSpan& span = kEraSpans[nEra];
    CString strText;
    strText.Format("%sは%d年%d月%d日から", ERA_NAMES[nEra], span.first.nYear, span.first.nMonth, span.first.nDay);
    CString strEnd = "です";
    if (span.last.nYear != 0)
        strEnd.Format("%d年%d月%d日までです", span.last.nYear, span.last.nMonth, span.last.nDay);
    return strText + strEnd;
}

// bTechnicalCollege: whether the level was written 高専, which names the
// course as well as the stage.
bool ReadLevel(const NamedText& text, int& nIndex, bool& bTechnicalCollege, CString& strError)
{
    const CString strValue = Normalized(text.strValue);
    bTechnicalCollege = strValue == "高専";
    if (strValue.IsEmpty())
        return true;
    const int nStage = FindLevel(strValue);
    if (nStage == 0) {
        strError = Problem(text, "学歴の一覧にありません");
        return false;
    }
    nIndex = nStage - 1;
    return true;
}

// 高専 as the final level: the 5-year course unless a course is given, and
// then it must be one of a technical college.
bool ReadTechnicalCollege(const RequestTexts& texts, HistoryRequest& request, CString& strError)
{
    const NamedText& course = texts.highSchoolCourse;
    if (IsBlank(course.strValue)) {
        request.nHighSchoolCourse = FindChoice(HIGH_SCHOOL_COURSE_NAMES, HIGH_SCHOOL_COURSE_COUNT, "5年制(高専)");
        return true;
    }
    if (std::strstr(HIGH_SCHOOL_COURSE_NAMES[request.nHighSchoolCourse], "高専"))
        return true;
    strError.Format("%s「%s」と%s「%s」が食い違っています", texts.finalLevel.strName.GetString(),
                    texts.finalLevel.strValue.GetString(), course.strName.GetString(), course.strValue.GetString());
    return false;
}

// How each kind of count is written and what it may be.
struct CountRule
{
    int nFirstStage;
    bool bStart; // the value may carry "@Y-M", the résumé form's
    bool (*pParse)(const CString& strText, int& nValue);
    LPCSTR pszForm;  // the message for a text that is not "LEVEL=N"
    LPCSTR pszRange; // the message for a value out of range
};

const CountRule kCountRules[] = {
    { STAGE_ELEMENTARY, false, ParseCount, "「学歴=年数」(例: 大学=1)ではありません",
      "0 から 99 までの整数ではありません" },
    { STAGE_ELEMENTARY, false, ParseCount, "「学歴=年数」(例: 大学=1)ではありません",
      "0 から 99 までの整数ではありません" },
    // Compulsory schooling has no leave.
    { FIRST_LEAVE_STAGE, true, ParseLeaveMonths, "「学歴=月数」(高校から博士まで。例: 大学=6)ではありません",
      "0 から 120 までの整数ではありません" },
};

bool ReadCount(const CountText& count, const CountRule& rule, int (&nValues)[STAGE_COUNT], CString& strError)
{
    const NamedText text = { count.strName, count.strValue };
    CString strValue = Normalized(count.strValue);
    int nStage = count.nStage;
    if (nStage == 0) {
        const char* p = std::strchr(strValue.GetString(), '=');
        nStage = p ? FindLevel(Normalized(CString(strValue.GetString(), static_cast<int>(p - strValue.GetString()))))
                   : 0;
        if (nStage < rule.nFirstStage) {
            strError = Problem(text, rule.pszForm);
            return false;
        }
        strValue = Normalized(p + 1);
    }
    if (rule.bStart)
        strValue = LeaveMonthsPart(strValue);
    if (strValue.IsEmpty()) {
        nValues[nStage - 1] = 0;
        return true;
    }
    if (!rule.pParse(strValue, nValues[nStage - 1])) {
        strError = Problem(text, rule.pszRange);
        return false;
    }
    return true;
}

bool ReadFlag(const FlagText& flag, HistoryRequest& request, CString& strError)
{
    const NamedText text = { flag.strName, flag.strValue };
    const CString strValue = Normalized(flag.strValue);
    int nFlag = flag.nFlag;
    BOOL bTicked = TRUE;
    if (nFlag == FLAG_BY_LABEL) {
        nFlag = FindChoice(OPTION_LABELS, OPTION_COUNT, strValue);
        if (nFlag < 0 && strValue == SHOW_AGE_LABEL)
            nFlag = FLAG_SHOW_AGE;
        if (nFlag < 0) {
            strError = Problem(text, "チェックボックスの一覧にありません");
            return false;
        }
    } else if (strValue == "1" || strValue == "○" || strValue == "〇" || strValue.CompareNoCase("TRUE") == 0) {
        bTicked = TRUE;
    } else if (strValue == "0" || strValue.IsEmpty() || strValue.CompareNoCase("FALSE") == 0) {
        bTicked = FALSE;
    } else {
        strError = Problem(text, "1、0、○、TRUE、FALSE または空欄で指定します");
        return false;
    }
    (nFlag == FLAG_SHOW_AGE ? request.bShowAge : request.bOptions[nFlag]) = bTicked;
    return true;
}

bool ReadPath(const NamedText& text, int& nPath, CString& strError)
{
    const CString strValue = Normalized(text.strValue);
    const char* p = strValue.GetString();
    int nIndex = 0;
    if (ReadNumber(p, 1, nIndex) && *p == '\0') {
        if (nIndex >= PATH_COUNT) {
            strError = Problem(text, "番号は 0 から 7 までです");
            return false;
        }
        nPath = nIndex;
        return true;
    }
    return ReadChoice(text, PATH_NAMES, PATH_COUNT, nPath, strError);
}

// The outcome: one of the window's list, or the doctoral course left at the
// end of its length, which the history shows as leaving in its last year.
bool ReadOutcome(const NamedText& text, HistoryRequest& request, CString& strError)
{
    if (Normalized(text.strValue) != FULL_TERM_OUTCOME)
        return ReadChoice(text, OUTCOME_NAMES, OUTCOME_COUNT, request.nOutcome, strError);
    if (request.nFinalLevel != STAGE_DOCTOR - 1) {
        strError = Problem(text, "最終学歴が大学院博士のときだけ指定できます");
        return false;
    }
    request.nOutcome = FindChoice(OUTCOME_NAMES, OUTCOME_COUNT, "8年目に中退");
    return true;
}

enum class OptionKind
{
    Text,
    Retake,
    Repeat,
    Leave,
    CheckBox,
    Ages,
    School,
    Heading,
    LeaveStart,
    LeaveReason,
    Row,
    InSchool
};

struct RequestOption
{
    LPCSTR pszName;
    OptionKind kind;
    NamedText RequestTexts::*pText;
};

const RequestOption kRequestOptions[] = {
    { "--birth", OptionKind::Text, &RequestTexts::birth },
    { "--final", OptionKind::Text, &RequestTexts::finalLevel },
    { "--outcome", OptionKind::Text, &RequestTexts::outcome },
    { "--retake", OptionKind::Retake, nullptr },
    { "--repeat", OptionKind::Repeat, nullptr },
    { "--leave", OptionKind::Leave, nullptr },
    { "--high-school", OptionKind::Text, &RequestTexts::highSchoolCourse },
    { "--vocational", OptionKind::Text, &RequestTexts::vocationalCourse },
    { "--university", OptionKind::Text, &RequestTexts::universityCourse },
    { "--path", OptionKind::Text, &RequestTexts::path },
    { "--option", OptionKind::CheckBox, nullptr },
    { "--ages", OptionKind::Ages, nullptr },
    { "--today", OptionKind::Text, &RequestTexts::today },
    { "--calendar", OptionKind::Text, &RequestTexts::calendar },
    { "--from", OptionKind::Text, &RequestTexts::from },
    { "--school", OptionKind::School, nullptr },
    { "--heading", OptionKind::Heading, nullptr },
    { "--left", OptionKind::Text, &RequestTexts::left },
    { "--reason", OptionKind::Text, &RequestTexts::reason },
    { "--leave-start", OptionKind::LeaveStart, nullptr },
    { "--leave-reason", OptionKind::LeaveReason, nullptr },
    { "--row", OptionKind::Row, nullptr },
    { "--in-school", OptionKind::InSchool, nullptr },
};

const RequestOption* FindRequestOption(const CString& strName)
{
    for (const RequestOption& option : kRequestOptions)
        if (strName == option.pszName)
            return &option;
    return nullptr;
}

} // namespace

bool ReadToday(const NamedText& text, CalendarDay& today, CString& strError)
{
    today = CalendarDay();
    if (IsBlank(text.strValue))
        return true;
    if (!ParseCalendarDay(text.strValue, today) || today.nYear < 1970) {
        strError = Problem(text, "正しい日付ではありません(例: 2026-12-15)");
        return false;
    }
    return true;
}

bool ReadBirth(const NamedText& text, const CalendarDay& today, HistoryRequest& request, CString& strError)
{
    if (IsBlank(text.strValue)) {
        strError.Format("%s: 生年月日がありません", text.strName.GetString());
        return false;
    }
    if (!ParseBirthDate(text.strValue, request)) {
        strError = Problem(text, "正しい日付ではありません(例: 1980-01-01、1980/1/1、昭和55年1月1日、S55.1.1)");
        return false;
    }
    const CString strProblem = BirthDateProblem(request, today);
    if (!strProblem.IsEmpty()) {
        strError = Problem(text, strProblem);
        return false;
    }
    return true;
}

bool IsRequestOption(const CString& strName, bool& bTakesValue)
{
    const RequestOption* pOption = FindRequestOption(strName);
    if (pOption)
        bTakesValue = pOption->kind != OptionKind::Ages && pOption->kind != OptionKind::Heading
                   && pOption->kind != OptionKind::InSchool;
    return pOption != nullptr;
}

void TakeRequestOption(const CString& strName, const CString& strValue, RequestTexts& texts)
{
    const RequestOption* pOption = FindRequestOption(strName);
    if (!pOption)
        return;
    switch (pOption->kind) {
    case OptionKind::Text:
        texts.*pOption->pText = { strName, strValue };
        break;
    case OptionKind::Retake:
        texts.counts[COUNT_RETAKE].push_back({ strName, 0, strValue });
        break;
    case OptionKind::Repeat:
        texts.counts[COUNT_REPEAT].push_back({ strName, 0, strValue });
        break;
    case OptionKind::Leave:
        texts.counts[COUNT_LEAVE].push_back({ strName, 0, strValue });
        break;
    case OptionKind::CheckBox:
        texts.flags.push_back({ strName, FLAG_BY_LABEL, strValue });
        break;
    case OptionKind::Ages:
        texts.flags.push_back({ strName, FLAG_SHOW_AGE, "1" });
        break;
    case OptionKind::School:
        texts.schools.push_back({ strName, strValue });
        break;
    case OptionKind::Heading:
        texts.bHeading = true;
        break;
    case OptionKind::LeaveStart:
        texts.leaveStarts.push_back({ strName, 0, strValue });
        break;
    case OptionKind::LeaveReason:
        texts.leaveReasons.push_back({ strName, 0, strValue });
        break;
    case OptionKind::Row:
        texts.rows.push_back({ strName, strValue });
        break;
    case OptionKind::InSchool:
        texts.bInSchool = true;
        break;
    }
}

CString BirthDateProblem(const HistoryRequest& request, const CalendarDay& today)
{
    const LocalDay day = { request.nBirthYear + ERA_OFFSETS[request.nEra], request.nBirthMonth, request.nBirthDay };
    const EraSpan& span = kEraSpans[request.nEra];
    if (span.first.nYear != 0 && (IsBefore(day, span.first) || (span.last.nYear != 0 && IsBefore(span.last, day))))
        return EraSpanText(request.nEra);
    if (IsBefore(day, kEarliestBirth))
        return "1868年1月1日より前の日付です";
    if (IsBefore(today.nYear != 0 ? today : Clock::Today(), day))
        return "今日より後の日付です";
    return CString();
}

CString TrimSpaces(const CString& strText)
{
    int nBegin = 0;
    const int nEnd = TrimmedEnd(strText.GetString(), strText.GetLength(), nBegin);
    return CString(strText.GetString() + nBegin, nEnd - nBegin);
}

bool ParseCalendarDay(const CString& strText, CalendarDay& day)
{
    const CString strValue = Normalized(strText);
    int nYear = 0, nMonth = 0, nDay = 0;
    if (!ReadWesternDate(strValue.GetString(), nYear, nMonth, nDay) || !IsCalendarDay({ nYear, nMonth, nDay }))
        return false;
    day = { nYear, nMonth, nDay };
    return true;
}

bool ParseBirthDate(const CString& strText, HistoryRequest& request)
{
    const CString strValue = Normalized(strText);
    int nEra = DEFAULT_ERA, nYear = 0, nMonth = 0, nDay = 0;
    const char* p = strValue.GetString();
    const bool bRead = (*p >= '0' && *p <= '9') ? ReadWesternDate(p, nYear, nMonth, nDay)
                                                  : ReadEraDate(p, nEra, nYear, nMonth, nDay);
    if (!bRead || nYear < 1 || !IsCalendarDay({ nYear + ERA_OFFSETS[nEra], nMonth, nDay }))
        return false;
    request.nEra = nEra;
    request.nBirthYear = nYear;
    request.nBirthMonth = nMonth;
    request.nBirthDay = nDay;
    return true;
}

int FindLevel(const CString& strText)
{
    const int nIndex = FindChoice(LEVEL_NAMES, LEVEL_COUNT, strText);
    if (nIndex >= 0)
        return nIndex + 1;
    if (strText == "高専")
        return STAGE_HIGH_SCHOOL;
    // The short forms: a retake label without its 浪人.
    const std::string_view text(strText.GetString(), static_cast<size_t>(strText.GetLength()));
    for (int n = 1; n <= STAGE_COUNT; ++n) {
        const std::string_view label = RETAKE_LABELS[n - 1];
        if (label.size() > text.size() && label.substr(0, text.size()) == text && label.substr(text.size()) == "浪人")
            return n;
    }
    return 0;
}

bool ParseCount(const CString& strText, int& nCount)
{
    return ReadWhole(strText, 2, 99, nCount);
}

bool ParseLeaveMonths(const CString& strText, int& nMonths)
{
    return ReadWhole(strText, 3, LEAVE_MONTHS_MAX, nMonths);
}

CString LeaveMonthsPart(const CString& strText)
{
    const char* p = std::strchr(strText.GetString(), '@');
    return p ? Normalized(CString(strText.GetString(), static_cast<int>(p - strText.GetString()))) : strText;
}

CString LeaveStartPart(const CString& strText)
{
    const char* p = std::strchr(strText.GetString(), '@');
    return p ? Normalized(p + 1) : CString();
}

bool ParseYearMonth(const CString& strText, bool bMonthAlone, int& nYear, int& nMonth)
{
    const CString strValue = Normalized(strText);
    const char* p = strValue.GetString();
    int nFirst = 0;
    if (!ReadNumber(p, 4, nFirst))
        return false;
    int nSecond = 0;
    if (Skip(p, "年")) {
        if (!ReadNumber(p, 2, nSecond) || !Skip(p, "月"))
            return false;
    } else if (*p == '-' || *p == '/') {
        ++p;
        if (!ReadNumber(p, 2, nSecond))
            return false;
    } else {
        // A month alone.
        Skip(p, "月");
        if (!bMonthAlone || *p != '\0' || nFirst < 1 || nFirst > 12)
            return false;
        nYear = 0;
        nMonth = nFirst;
        return true;
    }
    if (*p != '\0' || nFirst < 1868 || nSecond < 1 || nSecond > 12)
        return false;
    nYear = nFirst;
    nMonth = nSecond;
    return true;
}

bool BuildRequest(const RequestTexts& texts, HistoryRequest& request, CalendarDay& today, CString& strError)
{
    request = HistoryRequest();
    // Today first: a birth date after it is refused.
    return ReadToday(texts.today, today, strError) && ReadBirth(texts.birth, today, request, strError)
        && BuildRest(texts, request, strError);
}

bool BuildRest(const RequestTexts& texts, HistoryRequest& request, CString& strError)
{
    bool bTechnicalCollege = false;
    if (!ReadLevel(texts.finalLevel, request.nFinalLevel, bTechnicalCollege, strError)
        || !ReadOutcome(texts.outcome, request, strError)
        || !ReadChoice(texts.highSchoolCourse, HIGH_SCHOOL_COURSE_NAMES, HIGH_SCHOOL_COURSE_COUNT,
                       request.nHighSchoolCourse, strError)
        || !ReadChoice(texts.vocationalCourse, VOCATIONAL_COURSE_NAMES, VOCATIONAL_COURSE_COUNT,
                       request.nVocationalCourse, strError)
        || !ReadChoice(texts.universityCourse, UNIVERSITY_COURSE_NAMES, UNIVERSITY_COURSE_COUNT,
                       request.nUniversityCourse, strError)
        || !ReadPath(texts.path, request.nPath, strError)
        || (bTechnicalCollege && !ReadTechnicalCollege(texts, request, strError)))
        return false;
    int (*const values[])[STAGE_COUNT] = { &request.nRetakeYears, &request.nRepeatYears, &request.nLeaveMonths };
    for (int nKind : { COUNT_RETAKE, COUNT_REPEAT, COUNT_LEAVE })
        for (const CountText& count : texts.counts[nKind])
            if (!ReadCount(count, kCountRules[nKind], *values[nKind], strError))
                return false;
    for (const FlagText& flag : texts.flags)
        if (!ReadFlag(flag, request, strError))
            return false;
    return true;
}
