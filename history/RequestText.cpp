#include "RequestText.h"

#include "NarrowText.h"
#include "Numbers.h"

#include <algorithm>
#include <iterator>
#include <cstdlib>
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

// Full-width characters a Japanese sheet often holds where narrow ones are
// meant, and those narrow ones; every full-width one has the same length.
const char kWideForms[] = "０１２３４５６７８９ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ"
                          "ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ（）［］／．－：，＝＋＜＞＇";
const char kNarrowForms[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz()[]/.-:,=+<>'";
constexpr int kWideLength = (sizeof kWideForms - 1) / (sizeof kNarrowForms - 1);
static_assert((sizeof kWideForms - 1) % (sizeof kNarrowForms - 1) == 0);

// Without surrounding spaces, full-width letters, digits and marks made plain.
CString Normalized(const CString& strText)
{
    int nBegin = 0;
    const int nEnd = TrimmedEnd(strText.GetString(), strText.GetLength(), nBegin);
    const std::string_view trimmed(strText.GetString() + nBegin, static_cast<size_t>(nEnd - nBegin));
    if (std::all_of(trimmed.begin(), trimmed.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return CString(trimmed.data(), nEnd - nBegin);
    return FoldWidth(CString(trimmed.data(), nEnd - nBegin));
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

// "M月D日" or, after the separator "/", "." or "-" that follows the year,
// "M" separator "D", to the end of the text.
bool ReadMonthDay(const char* p, bool bKanji, char chSeparator, int& nMonth, int& nDay)
{
    if (bKanji)
        return ReadNumber(p, 2, nMonth) && Skip(p, "月") && ReadNumber(p, 2, nDay) && Skip(p, "日") && *p == '\0';
    return ReadNumber(p, 2, nMonth) && *p++ == chSeparator && ReadNumber(p, 2, nDay) && *p == '\0';
}

// After the year: 年, or the separator of the rest; false for neither.
bool ReadYearEnd(const char*& p, bool& bKanji, char& chSeparator)
{
    bKanji = Skip(p, "年");
    chSeparator = *p;
    if (bKanji)
        return true;
    if (chSeparator != '-' && chSeparator != '/' && chSeparator != '.')
        return false;
    ++p;
    return true;
}

// "Y-M-D", "Y/M/D", "Y.M.D" or "Y年M月D日" from p on, to the end of the
// text; bShortYear: the year had fewer than four digits.
bool ReadWesternDate(const char* p, int& nYear, int& nMonth, int& nDay, bool& bShortYear)
{
    const char* pYear = p;
    bool bKanji = false;
    char chSeparator = 0;
    if (!ReadNumber(p, 4, nYear) || !ReadYearEnd(p, bKanji, chSeparator))
        return false;
    bShortYear = p - pYear < (bKanji ? 4 + static_cast<int>(sizeof "年") - 1 : 5);
    return ReadMonthDay(p, bKanji, chSeparator, nMonth, nDay);
}

// The eras a birth date may be written in: those of the list, which the
// request keeps as typed, and 明治 and 大正 before them, which become
// Western years. Each by its name, its first kanji and its letter.
struct EraForm
{
    LPCSTR pszName;
    LPCSTR pszKanji;
    char chLetter;
    int nEra;    // of the list; -1 for the two before it
    int nOffset; // added to the era year
};
const EraForm kEraForms[] = {
    { "明治", "明", 'M', -1, 1867 }, { "大正", "大", 'T', -1, 1911 }, { "昭和", "昭", 'S', 1, 1925 },
    { "平成", "平", 'H', 2, 1988 },  { "令和", "令", 'R', 3, 2018 },  { "西暦", nullptr, 0, 0, 0 },
};

// The era a text starts with, by name, kanji or letter; null for none.
const EraForm* ReadEra(const char*& p)
{
    for (const EraForm& era : kEraForms)
        if (Skip(p, era.pszName))
            return &era;
    for (const EraForm& era : kEraForms)
        if (era.pszKanji && Skip(p, era.pszKanji))
            return &era;
    const char chUpper = (*p >= 'a' && *p <= 'z') ? static_cast<char>(*p - 'a' + 'A') : *p;
    for (const EraForm& era : kEraForms) {
        if (era.chLetter != 0 && chUpper == era.chLetter) {
            ++p;
            return &era;
        }
    }
    return nullptr;
}

// The era year: digits, or 元 for the first of an era.
bool ReadEraYear(const char*& p, const EraForm& era, int& nYear)
{
    if (era.nOffset != 0 && Skip(p, "元")) {
        nYear = 1;
        return true;
    }
    return ReadNumber(p, 4, nYear);
}

bool ReadEraDate(const char* p, const EraForm*& pEra, int& nYear, int& nMonth, int& nDay)
{
    pEra = ReadEra(p);
    bool bKanji = false;
    char chSeparator = 0;
    return pEra && ReadEraYear(p, *pEra, nYear) && ReadYearEnd(p, bKanji, chSeparator)
        && ReadMonthDay(p, bKanji, chSeparator, nMonth, nDay);
}

// Days from 1 January 1970 to the day (the proleptic Gregorian calendar).
long long DaysFromCivil(int nYear, int nMonth, int nDay)
{
    const long long y = nYear - (nMonth <= 2 ? 1 : 0);
    const long long nEra = (y >= 0 ? y : y - 399) / 400;
    const long long nYearOfEra = y - nEra * 400;
    const long long nDayOfYear = (153 * (nMonth + (nMonth > 2 ? -3 : 9)) + 2) / 5 + nDay - 1;
    const long long nDayOfEra = nYearOfEra * 365 + nYearOfEra / 4 - nYearOfEra / 100 + nDayOfYear;
    return nEra * 146097 + nDayOfEra - 719468;
}

LocalDay CivilFromDays(long long nDays)
{
    nDays += 719468;
    const long long nEra = (nDays >= 0 ? nDays : nDays - 146096) / 146097;
    const long long nDayOfEra = nDays - nEra * 146097;
    const long long nYearOfEra = (nDayOfEra - nDayOfEra / 1460 + nDayOfEra / 36524 - nDayOfEra / 146096) / 365;
    const long long nDayOfYear = nDayOfEra - (365 * nYearOfEra + nYearOfEra / 4 - nYearOfEra / 100);
    const long long nMonthIndex = (5 * nDayOfYear + 2) / 153;
    const int nDay = static_cast<int>(nDayOfYear - (153 * nMonthIndex + 2) / 5 + 1);
    const int nMonth = static_cast<int>(nMonthIndex < 10 ? nMonthIndex + 3 : nMonthIndex - 9);
    return { static_cast<int>(nYearOfEra + nEra * 400 + (nMonth <= 2 ? 1 : 0)), nMonth, nDay };
}

// A spreadsheet's serial number of a day, in its 1900 date system: 1 is
// 1 January 1900, and 60 the 29 February 1900 that never was.
bool SerialDay(long long nSerial, LocalDay& day, CString& strReason)
{
    if (nSerial == 60) {
        strReason = "表計算ソフトの日付の番号60は1900年2月29日で、実在しない日です";
        return false;
    }
    if (nSerial < 1)
        return false;
    day = CivilFromDays(DaysFromCivil(1899, 12, nSerial < 60 ? 31 : 30) + nSerial);
    return true;
}

// What a sheet adds to a date: a leading ' (a cell kept as text), a time
// of midnight (a date-time cell), 生 or 生まれ after it.
CString BareDate(CString strValue)
{
    if (strValue.GetLength() > 1 && strValue.GetString()[0] == '\'')
        strValue = Normalized(strValue.GetString() + 1);
    static const LPCSTR kEnds[] = { " 0:00:00", " 00:00:00", " 0:00", " 00:00", "生まれ", "生" };
    for (LPCSTR pszEnd : kEnds) {
        const int nEnd = static_cast<int>(std::strlen(pszEnd));
        const int nLength = strValue.GetLength();
        if (nLength > nEnd && std::strcmp(strValue.GetString() + nLength - nEnd, pszEnd) == 0)
            return Normalized(CString(strValue.GetString(), nLength - nEnd));
    }
    return strValue;
}

// The solar calendar began on 明治6年1月1日; a day of 明治 before it is of
// the old calendar, which no Western date matches by its numbers.
const LocalDay kSolarCalendarStart = { 1873, 1, 1 };
const LocalDay kMeijiLast = { 1912, 7, 29 };
const LocalDay kTaishoFirst = { 1912, 7, 30 };
const LocalDay kTaishoLast = { 1926, 12, 25 };

bool IsBefore(const LocalDay& a, const LocalDay& b);

// Why a day of 明治 or 大正 cannot be; empty when it can.
CString OldEraProblem(const EraForm& era, const LocalDay& day)
{
    if (era.chLetter == 'M') {
        if (IsBefore(day, kSolarCalendarStart))
            return "明治6年1月1日(1873年1月1日)より前は旧暦の日付なので、西暦に直せません";
        if (IsBefore(kMeijiLast, day))
            return "明治は1912年7月29日までです";
        return CString();
    }
    if (IsBefore(day, kTaishoFirst) || IsBefore(kTaishoLast, day))
        return "大正は1912年7月30日から1926年12月25日までです";
    return CString();
}

CString Problem(const NamedText& text, LPCSTR pszReason)
{
    CString strError;
    strError.Format("%s「%s」: %s", text.strName.GetString(), text.strValue.GetString(), pszReason);
    return strError;
}

// A course as offices write it, with the list's own brackets or none, or
// a short form that names one course only (定時制, 医学部).
struct CourseForm
{
    LPCSTR pszForm;
    int nIndex;
};
const CourseForm kHighSchoolForms[] = {
    { "全日制", 0 }, { "定時制", 1 }, { "通信制", 1 }, { "夜間", 1 }, { "高専", 2 }, { "専攻科", 3 },
};
const CourseForm kUniversityForms[] = {
    { "夜間", 1 },   { "二部", 1 },   { "医学部", 2 }, { "歯学部", 2 }, { "獣医学部", 2 },
    { "6か月制", 3 }, { "6ヵ月制", 3 }, { "6カ月制", 3 }, { "6ケ月制", 3 },
};

struct ChoiceList
{
    LPCSTR pszName; // for --list and refusals
    LPCSTR pszOption;
    const LPCSTR* pTexts;
    int nCount;
    const CourseForm* pForms;
    int nForms;
};
const ChoiceList kChoiceLists[] = {
    { "状態", "outcome", OUTCOME_NAMES, OUTCOME_COUNT, nullptr, 0 },
    { "高校・高専は", "high-school", HIGH_SCHOOL_COURSE_NAMES, HIGH_SCHOOL_COURSE_COUNT, kHighSchoolForms,
      static_cast<int>(std::size(kHighSchoolForms)) },
    { "専門学校は", "vocational", VOCATIONAL_COURSE_NAMES, VOCATIONAL_COURSE_COUNT, nullptr, 0 },
    { "大学は", "university", UNIVERSITY_COURSE_NAMES, UNIVERSITY_COURSE_COUNT, kUniversityForms,
      static_cast<int>(std::size(kUniversityForms)) },
    { "進学・編入", "path", PATH_NAMES, PATH_COUNT, nullptr, 0 },
    { "option", "option", OPTION_LABELS, OPTION_COUNT, nullptr, 0 },
};
enum { LIST_OUTCOME, LIST_HIGH_SCHOOL, LIST_VOCATIONAL, LIST_UNIVERSITY, LIST_PATH, LIST_OPTION };

// The list entry a text names: itself, a short form, or its words before
// the brackets when only one entry has them (4年制 for 4年制(夜間、通信)).
int FindListed(const ChoiceList& list, const CString& strValue)
{
    const int nFound = FindChoice(list.pTexts, list.nCount, strValue);
    if (nFound >= 0)
        return nFound;
    for (int i = 0; i < list.nForms; ++i)
        if (strValue == list.pForms[i].pszForm)
            return list.pForms[i].nIndex;
    int nPrefixed = -1;
    for (int i = 0; i < list.nCount; ++i) {
        const char* pBracket = std::strchr(list.pTexts[i], '(');
        if (pBracket && strValue == CString(list.pTexts[i], static_cast<int>(pBracket - list.pTexts[i]))) {
            if (nPrefixed >= 0)
                return -1;
            nPrefixed = i;
        }
    }
    return nPrefixed;
}

// Looks an optional text up in a list; empty keeps nIndex as it is.
bool ReadChoice(const NamedText& text, const ChoiceList& list, int& nIndex, CString& strError)
{
    const CString strValue = Normalized(text.strValue);
    if (strValue.IsEmpty())
        return true;
    const int nFound = FindListed(list, strValue);
    if (nFound < 0) {
        strError = Problem(text, "一覧にありません" + AcceptedValues(list.pTexts, list.nCount, list.pszName));
        return false;
    }
    nIndex = nFound;
    return true;
}

// "2年目に中退" as offices shorten it: 2年中退, 2年次中退, 2年で除籍.
CString LeavingForm(const CString& strValue)
{
    const char* p = strValue.GetString();
    int nYear = 0;
    if (!ReadNumber(p, 1, nYear))
        return CString();
    static const LPCSTR kJoins[] = { "年目に", "年次に", "年目", "年次", "年で", "年" };
    for (LPCSTR pszJoin : kJoins) {
        const char* pAfter = p;
        if (!Skip(pAfter, pszJoin))
            continue;
        const CString strHow = pAfter;
        if (strHow == "中退" || strHow == "中途退学" || strHow == "除籍") {
            CString strForm;
            strForm.Format("%d年目に%s", nYear, strHow == "除籍" ? "除籍" : "中退");
            return strForm;
        }
    }
    return CString();
}

// What the outcome of a final level says when an office writes it after
// the level or alone: 卒, 修了, 卒業見込み; -1 for none of them.
int ImpliedOutcome(const CString& strSuffix)
{
    static const LPCSTR kGraduated[] = { "卒業", "卒", "修了", "卒業見込み", "修了見込み", "卒見込み" };
    for (LPCSTR pszForm : kGraduated)
        if (strSuffix == pszForm)
            return DEFAULT_OUTCOME;
    return -1;
}

// A leaving without its year, which the lists cannot take.
bool IsBareLeaving(const CString& strValue)
{
    return strValue == "中退" || strValue == "中途退学" || strValue == "退学" || strValue == "除籍";
}

const char kLeavingNeedsYear[] = "何年目かを書いてください(1年目に中退 … 8年目に中退、1年目に除籍 … 8年目に除籍)";

// An outcome as the list or an office writes it: 卒, 修了, 在学中, a leaving with its year.
bool ReadOutcomeForm(const NamedText& text, int& nIndex, CString& strError)
{
    const CString strValue = Normalized(text.strValue);
    if (strValue.IsEmpty())
        return true;
    int nFound = ImpliedOutcome(strValue);
    if (nFound < 0 && (strValue == "在学" || strValue == "在学中"))
        nFound = 0; // 入学: the history ends with the entrance
    if (nFound < 0)
        nFound = FindChoice(OUTCOME_NAMES, OUTCOME_COUNT, LeavingForm(strValue));
    if (nFound < 0 && IsBareLeaving(strValue)) {
        strError = Problem(text, kLeavingNeedsYear);
        return false;
    }
    if (nFound < 0)
        return ReadChoice(text, kChoiceLists[LIST_OUTCOME], nIndex, strError);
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

// The final levels beside the list's, for refusals and --list.
const LPCSTR kLevelForms[] = { "小学校", "中学校", "高校", "高専", "短大", "専門学校", "大学", "修士", "博士",
                               "中卒", "高卒", "高専卒", "短大卒", "専門卒", "大卒", "大学卒業", "修士修了",
                               "博士修了", "博士(工学)" };

// A final level as offices write it: a list text or short form, 大/高/中/小
// before 卒, 課程 after it (修士課程), a degree's field in brackets after
// 修士 or 博士, and an outcome after it all (大学卒業, 修士修了, 高卒).
// nOutcome: what that outcome says, -1 for none.
bool ReadLevel(const NamedText& text, int& nIndex, bool& bTechnicalCollege, int& nOutcome, CString& strError)
{
    CString strLevel = Normalized(text.strValue);
    nOutcome = -1;
    bTechnicalCollege = false;
    if (strLevel.IsEmpty())
        return true;
    static const LPCSTR kSuffixes[] = { "卒業見込み", "修了見込み", "卒見込み", "卒業", "修了", "卒",
                                        "中途退学", "中退", "退学", "除籍" };
    CString strSuffix;
    for (LPCSTR pszSuffix : kSuffixes) {
        const int nSuffix = static_cast<int>(std::strlen(pszSuffix));
        const int nLength = strLevel.GetLength();
        if (nLength > nSuffix && std::strcmp(strLevel.GetString() + nLength - nSuffix, pszSuffix) == 0) {
            strSuffix = pszSuffix;
            strLevel = CString(strLevel.GetString(), nLength - nSuffix);
            break;
        }
    }
    const int nCourse = static_cast<int>(sizeof "課程" - 1);
    if (strLevel.GetLength() > nCourse && std::strcmp(strLevel.GetString() + strLevel.GetLength() - nCourse, "課程") == 0)
        strLevel = CString(strLevel.GetString(), strLevel.GetLength() - nCourse);
    const char* pBracket = std::strchr(strLevel.GetString(), '(');
    if (pBracket && strLevel.GetString()[strLevel.GetLength() - 1] == ')') {
        const CString strDegree(strLevel.GetString(), static_cast<int>(pBracket - strLevel.GetString()));
        if (strDegree == "修士" || strDegree == "博士")
            strLevel = strDegree;
    }
    if (strLevel == "大学院") {
        strError = Problem(text, "修士か博士かを書いてください");
        return false;
    }
    static const LPCSTR kBeforeGraduated[][2] = { { "大", "大学" }, { "高", "高校" }, { "中", "中学" }, { "小", "小学" } };
    if (std::strncmp(strSuffix, "卒", sizeof "卒" - 1) == 0)
        for (const auto& form : kBeforeGraduated)
            if (strLevel == form[0])
                strLevel = form[1];
    const int nStage = FindLevel(strLevel);
    if (nStage == 0) {
        strError = Problem(text, "学歴の一覧にありません"
                                     + AcceptedValues(kLevelForms, static_cast<int>(std::size(kLevelForms)), "最終学歴"));
        return false;
    }
    if (!strSuffix.IsEmpty()) {
        nOutcome = ImpliedOutcome(strSuffix);
        if (nOutcome < 0) {
            strError = Problem(text, kLeavingNeedsYear);
            return false;
        }
    }
    bTechnicalCollege = strLevel == "高専";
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

// The outcome a final level says (大卒), unless the outcome's own value
// says another.
bool TakeLevelOutcome(const RequestTexts& texts, int nOutcome, HistoryRequest& request, CString& strError)
{
    const NamedText& outcome = texts.outcome;
    if (!IsBlank(outcome.strValue) && request.nOutcome != nOutcome) {
        strError.Format("%s「%s」と%s「%s」が食い違っています", texts.finalLevel.strName.GetString(),
                        texts.finalLevel.strValue.GetString(), outcome.strName.GetString(),
                        outcome.strValue.GetString());
        return false;
    }
    request.nOutcome = nOutcome;
    return true;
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
            strError = Problem(text, "チェックボックスの一覧にありません"
                                         + AcceptedValues(OPTION_LABELS, OPTION_COUNT, "option"));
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
    return ReadChoice(text, kChoiceLists[LIST_PATH], nPath, strError);
}

// The outcome: one of the window's list, or the doctoral course left at the
// end of its length, which the history shows as leaving in its last year.
bool ReadOutcome(const NamedText& text, HistoryRequest& request, CString& strError)
{
    if (Normalized(text.strValue) != FULL_TERM_OUTCOME)
        return ReadOutcomeForm(text, request.nOutcome, strError);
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

// The values a list takes, for a refusal: all of a short list; of a long
// one the first few and where to see them all.
CString AcceptedValues(const LPCSTR* pTexts, int nCount, LPCSTR pszListName)
{
    const int nShown = nCount <= 8 ? nCount : 3;
    CString strValues = "。使える値: ";
    for (int i = 0; i < nShown; ++i)
        strValues += CString(i ? "、" : "") + pTexts[i];
    if (nShown < nCount)
        strValues += CString(" …(すべては kesvar-cli --list ") + pszListName + ")";
    return strValues;
}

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
    CString strReason;
    if (!ParseBirthDate(text.strValue, request, &strReason)) {
        strError = Problem(text, strReason.IsEmpty()
                                     ? CString("正しい日付ではありません(例: 1980-01-01、1980/1/1、昭和55年1月1日、S55.1.1)")
                                     : strReason);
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

CString FoldWidth(const CString& strText)
{
    const char* p = strText.GetString();
    const int nLength = strText.GetLength();
    CString strFolded;
    for (int i = 0; i < nLength;) {
        const int nChar = NarrowText::CharLength(p, i, nLength);
        const char* pForm = nullptr;
        for (int k = 0; nChar == kWideLength && k < static_cast<int>(sizeof kNarrowForms) - 1 && !pForm; ++k)
            if (std::memcmp(p + i, kWideForms + k * kWideLength, kWideLength) == 0)
                pForm = kNarrowForms + k;
        strFolded += pForm ? CString(pForm, 1) : CString(p + i, nChar);
        i += nChar;
    }
    return strFolded;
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
    bool bShortYear = false;
    if (!ReadWesternDate(strValue.GetString(), nYear, nMonth, nDay, bShortYear) || bShortYear
        || !IsCalendarDay({ nYear, nMonth, nDay }))
        return false;
    day = { nYear, nMonth, nDay };
    return true;
}

bool ParseBirthDate(const CString& strText, HistoryRequest& request, CString* pReason)
{
    CString strReason;
    const CString strValue = BareDate(Normalized(strText));
    const char* p = strValue.GetString();
    const char* pDigitsEnd = p;
    while (*pDigitsEnd >= '0' && *pDigitsEnd <= '9')
        ++pDigitsEnd;
    const int nDigits = static_cast<int>(pDigitsEnd - p);
    LocalDay day = {};
    int nEra = DEFAULT_ERA;
    int nEraYear = 0;
    bool bRead = false;
    if (nDigits > 0 && *pDigitsEnd == '\0') {
        // A number alone: a serial number of the 1900 date system, or
        // YYYYMMDD; a year alone is no day.
        const long long nNumber = std::atoll(p);
        if (nDigits == 4 && nNumber >= 1868 && nNumber <= 2099)
            strReason = "年だけでは日付になりません";
        else if (nDigits == 8)
            day = { static_cast<int>(nNumber / 10000), static_cast<int>(nNumber / 100 % 100),
                    static_cast<int>(nNumber % 100) };
        else if (nDigits < 8)
            bRead = SerialDay(nNumber, day, strReason);
        bRead = bRead || nDigits == 8;
        nEraYear = day.nYear;
    } else if (nDigits > 0) {
        bool bShortYear = false;
        bRead = ReadWesternDate(p, day.nYear, day.nMonth, day.nDay, bShortYear);
        if (bRead && bShortYear) {
            strReason = "西暦は4桁で書いてください";
            bRead = false;
        }
        nEraYear = day.nYear;
    } else {
        const EraForm* pEra = nullptr;
        bRead = ReadEraDate(p, pEra, nEraYear, day.nMonth, day.nDay) && nEraYear >= 1;
        if (bRead) {
            day.nYear = nEraYear + pEra->nOffset;
            nEra = pEra->nEra >= 0 ? pEra->nEra : DEFAULT_ERA;
            if (pEra->nEra < 0) {
                nEraYear = day.nYear;
                if (IsCalendarDay(day))
                    strReason = OldEraProblem(*pEra, day);
            }
        }
    }
    if (!strReason.IsEmpty() || !bRead || !IsCalendarDay(day)) {
        if (pReason)
            *pReason = strReason;
        return false;
    }
    request.nEra = nEra;
    request.nBirthYear = nEraYear;
    request.nBirthMonth = day.nMonth;
    request.nBirthDay = day.nDay;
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

bool ListValues(const CString& strName, std::vector<CString>& values)
{
    values.clear();
    if (strName == "最終学歴" || strName == "final") {
        values.assign(std::begin(LEVEL_NAMES), std::end(LEVEL_NAMES));
        values.insert(values.end(), std::begin(kLevelForms), std::end(kLevelForms));
        return true;
    }
    for (const ChoiceList& list : kChoiceLists) {
        if (strName == list.pszName || strName == list.pszOption) {
            values.assign(list.pTexts, list.pTexts + list.nCount);
            for (int i = 0; i < list.nForms; ++i)
                values.push_back(list.pForms[i].pszForm);
            return true;
        }
    }
    return false;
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
    int nLevelOutcome = -1;
    if (!ReadLevel(texts.finalLevel, request.nFinalLevel, bTechnicalCollege, nLevelOutcome, strError)
        || !ReadOutcome(texts.outcome, request, strError)
        || !ReadChoice(texts.highSchoolCourse, kChoiceLists[LIST_HIGH_SCHOOL], request.nHighSchoolCourse, strError)
        || !ReadChoice(texts.vocationalCourse, kChoiceLists[LIST_VOCATIONAL], request.nVocationalCourse, strError)
        || !ReadChoice(texts.universityCourse, kChoiceLists[LIST_UNIVERSITY], request.nUniversityCourse, strError)
        || !ReadPath(texts.path, request.nPath, strError)
        || (bTechnicalCollege && !ReadTechnicalCollege(texts, request, strError))
        || (nLevelOutcome >= 0 && !TakeLevelOutcome(texts, nLevelOutcome, request, strError)))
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
