#include "RequestText.h"

#include "Numbers.h"

#include <algorithm>
#include <cstring>

namespace {

// Without surrounding spaces, full-width digits (as a Japanese sheet often
// holds them) made plain.
CString Normalized(const CString& strText)
{
    const char* p = strText.GetString();
    int nBegin = 0;
    int nEnd = strText.GetLength();
    while (nBegin < nEnd && (p[nBegin] == ' ' || p[nBegin] == '\t'))
        ++nBegin;
    while (nEnd > nBegin && (p[nEnd - 1] == ' ' || p[nEnd - 1] == '\t'))
        --nEnd;
    const std::string_view trimmed(p + nBegin, static_cast<size_t>(nEnd - nBegin));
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

bool ReadBirth(const NamedText& text, HistoryRequest& request, CString& strError)
{
    if (Normalized(text.strValue).IsEmpty()) {
        strError.Format("%s: 生年月日がありません", text.strName.GetString());
        return false;
    }
    if (!ParseBirthDate(text.strValue, request)) {
        strError = Problem(text, "正しい日付ではありません(例: 1980-01-01、1980/1/1、昭和55年1月1日、S55.1.1)");
        return false;
    }
    return true;
}

bool ReadLevel(const NamedText& text, int& nIndex, CString& strError)
{
    const CString strValue = Normalized(text.strValue);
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

// How each kind of count is written and what it may be.
struct CountRule
{
    int nFirstStage;
    bool (*pParse)(const CString& strText, int& nValue);
    LPCSTR pszForm;  // the message for a text that is not "LEVEL=N"
    LPCSTR pszRange; // the message for a value out of range
};

const CountRule kCountRules[] = {
    { STAGE_ELEMENTARY, ParseCount, "「学歴=年数」(例: 大学=1)ではありません", "0 から 99 までの整数ではありません" },
    { STAGE_ELEMENTARY, ParseCount, "「学歴=年数」(例: 大学=1)ではありません", "0 から 99 までの整数ではありません" },
    // Compulsory schooling has no leave.
    { FIRST_LEAVE_STAGE, ParseLeaveMonths, "「学歴=月数」(高校から博士まで。例: 大学=6)ではありません",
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
    } else if (strValue == "1" || strValue == "○") {
        bTicked = TRUE;
    } else if (strValue == "0" || strValue.IsEmpty()) {
        bTicked = FALSE;
    } else {
        strError = Problem(text, "1、0、○ または空欄で指定します");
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

bool ReadToday(const NamedText& text, CalendarDay& today, CString& strError)
{
    today = CalendarDay();
    if (Normalized(text.strValue).IsEmpty())
        return true;
    if (!ParseCalendarDay(text.strValue, today) || today.nYear < 1970) {
        strError = Problem(text, "正しい日付ではありません(例: 2026-12-15)");
        return false;
    }
    return true;
}

enum class OptionKind
{
    Text,
    Retake,
    Repeat,
    Leave,
    CheckBox,
    Ages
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
};

const RequestOption* FindRequestOption(const CString& strName)
{
    for (const RequestOption& option : kRequestOptions)
        if (strName == option.pszName)
            return &option;
    return nullptr;
}

} // namespace

bool IsRequestOption(const CString& strName, bool& bTakesValue)
{
    const RequestOption* pOption = FindRequestOption(strName);
    if (pOption)
        bTakesValue = pOption->kind != OptionKind::Ages;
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
    }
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
    for (int n = 1; n <= STAGE_COUNT; ++n)
        if (strText + "浪人" == RETAKE_LABELS[n - 1])
            return n;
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

bool BuildRequest(const RequestTexts& texts, HistoryRequest& request, CalendarDay& today, CString& strError)
{
    request = HistoryRequest();
    if (!ReadBirth(texts.birth, request, strError) || !ReadLevel(texts.finalLevel, request.nFinalLevel, strError)
        || !ReadChoice(texts.outcome, OUTCOME_NAMES, OUTCOME_COUNT, request.nOutcome, strError)
        || !ReadChoice(texts.highSchoolCourse, HIGH_SCHOOL_COURSE_NAMES, HIGH_SCHOOL_COURSE_COUNT,
                       request.nHighSchoolCourse, strError)
        || !ReadChoice(texts.vocationalCourse, VOCATIONAL_COURSE_NAMES, VOCATIONAL_COURSE_COUNT,
                       request.nVocationalCourse, strError)
        || !ReadChoice(texts.universityCourse, UNIVERSITY_COURSE_NAMES, UNIVERSITY_COURSE_COUNT,
                       request.nUniversityCourse, strError)
        || !ReadPath(texts.path, request.nPath, strError) || !ReadToday(texts.today, today, strError))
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
