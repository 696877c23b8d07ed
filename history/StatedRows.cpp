/*
 * Turns lines of a stated school history into StatedRow records, and such records back into short
 * labels. ReadStatedRows cuts the text into lines and hands each to ReadStatedRow, which chooses
 * between a reader for tab-separated cells and one for free text. Both take the year and month
 * from the front, moving a shared byte position past what they accept, and leave the remainder to
 * ReadEvent, which works backwards from the end. The text is multi-byte, so word searches must
 * respect where characters start.
 */
#include "StatedRows.h"

#include "NarrowText.h"

#include <cstring>
#include <string>

namespace {

const char kFullSpace[] = "　";
const LPCSTR kFullDigits[10] = { "０", "１", "２", "３", "４", "５", "６", "７", "８", "９" };

struct EraWord
{
    LPCSTR pszWord;
    // The Western year before the era's first: 平成18年 gives 1988 + 18 = 2006, and 令和元年 gives 2018 +
    // 1 = 2019.
    int nOffset;
};
// Era names and their initials (H18, R1), with what turns their years Western.
const EraWord kEras[] = {
    { "明治", 1867 }, { "大正", 1911 }, { "昭和", 1925 }, { "平成", 1988 }, { "令和", 2018 },
    { "M", 1867 },    { "T", 1911 },    { "S", 1925 },    { "H", 1988 },    { "R", 2018 },
};

struct EventWord
{
    LPCSTR pszWord;
    int nEvent;
};
// The last words of a row, longest first where one ends another.
const EventWord kEvents[] = {
    { "単位取得満期退学", EVENT_DROPOUT }, { "中途退学", EVENT_DROPOUT },      { "中退", EVENT_DROPOUT },
    { "退学", EVENT_DROPOUT },             { "除籍", EVENT_STRUCK_OFF },       { "卒業", EVENT_GRADUATION },
    { "修了", EVENT_GRADUATION },          { "編入学", EVENT_TRANSFER_ENTRY }, { "編入", EVENT_TRANSFER_ENTRY },
    { "入学", EVENT_ENTRY },               { "進学", EVENT_ENTRY },
};

struct SchoolWord
{
    LPCSTR pszWord;
    int nStage;
    // Tells apart schools that share a stage: 高専 and 高校 are both STAGE_HIGH_SCHOOL.
    int nSchool;
};
// Kind words of the schools; the first found names the stage, so a word
// that holds another (高等専門学校, 大学院) comes before it.
const SchoolWord kSchools[] = {
    { "博士", STAGE_DOCTOR, STATED_SCHOOL_ANY },
    { "修士", STAGE_MASTER, STATED_SCHOOL_ANY },
    { "大学院", STAGE_MASTER, STATED_SCHOOL_ANY },
    { "短期大学", STAGE_JUNIOR_COLLEGE, STATED_SCHOOL_ANY },
    { "短大", STAGE_JUNIOR_COLLEGE, STATED_SCHOOL_ANY },
    { "高等専門学校", STAGE_HIGH_SCHOOL, STATED_SCHOOL_TECHNICAL_COLLEGE },
    { "高専", STAGE_HIGH_SCHOOL, STATED_SCHOOL_TECHNICAL_COLLEGE },
    { "専攻科", STAGE_HIGH_SCHOOL, STATED_SCHOOL_TECHNICAL_COLLEGE },
    { "高等教育課程", STAGE_HIGH_SCHOOL, STATED_SCHOOL_TECHNICAL_COLLEGE },
    { "専門学校", STAGE_VOCATIONAL, STATED_SCHOOL_ANY },
    { "専修学校", STAGE_VOCATIONAL, STATED_SCHOOL_ANY },
    { "専門", STAGE_VOCATIONAL, STATED_SCHOOL_ANY },
    { "高等学校", STAGE_HIGH_SCHOOL, STATED_SCHOOL_HIGH_SCHOOL },
    { "高校", STAGE_HIGH_SCHOOL, STATED_SCHOOL_HIGH_SCHOOL },
    { "中学", STAGE_JUNIOR_HIGH, STATED_SCHOOL_ANY },
    { "小学", STAGE_ELEMENTARY, STATED_SCHOOL_ANY },
    { "大学", STAGE_UNIVERSITY, STATED_SCHOOL_ANY },
};

const char kUpperSecondary[] = "高等教育課程";
const char kProspective[] = "見込み";

// nPos may equal the size, where no word matches, but must not exceed it, as compare() then
// throws.
bool StartsWith(const std::string& s, size_t nPos, LPCSTR pszWord)
{
    return s.compare(nPos, std::strlen(pszWord), pszWord) == 0;
}

// Compares bytes only, so the match may begin inside a character; EndsWithWord rules that out.
bool EndsWith(const std::string& s, LPCSTR pszWord)
{
    const size_t nLength = std::strlen(pszWord);
    return s.size() >= nLength && s.compare(s.size() - nLength, nLength, pszWord) == 0;
}

// Whether a word stands in the text at a character's start; a double-byte
// character's trail byte may look like the start of another.
bool Contains(const std::string& s, LPCSTR pszWord)
{
    const int nLength = static_cast<int>(s.size());
    for (int i = 0; i < nLength; i += NarrowText::CharLength(s.data(), i, nLength))
        if (StartsWith(s, static_cast<size_t>(i), pszWord))
            return true;
    return false;
}

// Whether text ends with a word that starts on a character's start.
bool EndsWithWord(const std::string& s, LPCSTR pszWord)
{
    if (!EndsWith(s, pszWord))
        return false;
    const int nStart = static_cast<int>(s.size() - std::strlen(pszWord));
    int i = 0;
    // Character starts can only be found by walking from the front. If the matched bytes begin
    // inside a character, the walk steps over nStart and the test below fails.
    while (i < nStart)
        i += NarrowText::CharLength(s.data(), i, static_cast<int>(s.size()));
    return i == nStart;
}

bool IsSpaceAt(const std::string& s, size_t nPos)
{
    return s[nPos] == ' ' || s[nPos] == '\t' || StartsWith(s, nPos, kFullSpace);
}

// Expects a blank at nPos; anything but a full-width space counts as one byte.
size_t SpaceLength(const std::string& s, size_t nPos)
{
    return StartsWith(s, nPos, kFullSpace) ? std::strlen(kFullSpace) : 1;
}

void SkipSpaces(const std::string& s, size_t& nPos)
{
    while (nPos < s.size() && IsSpaceAt(s, nPos))
        nPos += SpaceLength(s, nPos);
}

std::string Trimmed(const std::string& s)
{
    size_t nFirst = 0;
    SkipSpaces(s, nFirst);
    std::string strRest = s.substr(nFirst);
    // Loops because narrow and full-width blanks may alternate at the end. The '\r' is dropped
    // too, so lines cut at '\n' from CRLF text come out whole.
    for (;;) {
        if (!strRest.empty() && (strRest.back() == ' ' || strRest.back() == '\t' || strRest.back() == '\r'))
            strRest.pop_back();
        else if (EndsWithWord(strRest, kFullSpace))
            strRest.resize(strRest.size() - std::strlen(kFullSpace));
        else
            return strRest;
    }
}

// Moves nPos only on a match, so callers can try one word after another from the same place.
bool Take(const std::string& s, size_t& nPos, LPCSTR pszWord)
{
    if (!StartsWith(s, nPos, pszWord))
        return false;
    nPos += std::strlen(pszWord);
    return true;
}

// The digit at nPos, narrow or full-width; -1 when none.
int DigitAt(const std::string& s, size_t nPos, size_t& nLength)
{
    if (nPos < s.size() && s[nPos] >= '0' && s[nPos] <= '9') {
        nLength = 1;
        return s[nPos] - '0';
    }
    for (int d = 0; d < 10; ++d)
        if (StartsWith(s, nPos, kFullDigits[d])) {
            nLength = std::strlen(kFullDigits[d]);
            return d;
        }
    return -1;
}

// A number of up to four digits; false when there is none.
bool ReadNumber(const std::string& s, size_t& nPos, int& nValue)
{
    nValue = 0;
    int nDigits = 0;
    size_t nLength = 0;
    // Reads a fifth digit on purpose: 20061 is then refused as too long instead of passing as 2006
    // with a 1 left over. On failure nPos may already have moved.
    for (int d; nDigits < 5 && (d = DigitAt(s, nPos, nLength)) >= 0; ++nDigits) {
        nValue = nValue * 10 + d;
        nPos += nLength;
    }
    return nDigits >= 1 && nDigits <= 4;
}

// 2006, 2006年, 平成18年, H18, 令和元年, and the history's own
// "西暦 2006年(平成 18年)".
bool ReadYear(const std::string& s, size_t& nPos, int& nYear)
{
    SkipSpaces(s, nPos);
    if (Take(s, nPos, "西暦"))
        SkipSpaces(s, nPos);
    // -1 stands for no era name, in which case the number is taken as a Western year.
    int nOffset = -1;
    for (const EraWord& era : kEras)
        if (Take(s, nPos, era.pszWord)) {
            nOffset = era.nOffset;
            break;
        }
    if (nOffset >= 0)
        SkipSpaces(s, nPos);
    int nNumber = 0;
    // 元, the first year of an era, counts only after an era name.
    if (nOffset >= 0 && Take(s, nPos, "元"))
        nNumber = 1;
    else if (!ReadNumber(s, nPos, nNumber))
        return false;
    // Without an era a year below 1000 is refused, so a bare "18年" is not taken for the year 18.
    if (nOffset < 0 && nNumber < 1000)
        return false;
    nYear = nNumber + (nOffset < 0 ? 0 : nOffset);
    Take(s, nPos, "年");
    // The bracket after the year is skipped unread: in "2006年(平成 18年)" only 2006 counts, and the
    // two are not compared. An unclosed bracket fails the row.
    if (nPos < s.size() && s[nPos] == '(') {
        const size_t nClose = s.find(')', nPos);
        if (nClose == std::string::npos)
            return false;
        nPos = nClose + 1;
    }
    return true;
}

bool ValidMonth(int nMonth)
{
    return nMonth >= 1 && nMonth <= 12;
}

// The month after a year: "-3", "/3", ".3", "3月", " 3 " (a number alone
// before a blank); 0 when the row names none.
bool ReadMonth(const std::string& s, size_t& nPos, int& nMonth)
{
    nMonth = 0;
    const bool bSeparator = nPos < s.size() && (s[nPos] == '-' || s[nPos] == '/' || s[nPos] == '.');
    if (bSeparator)
        ++nPos;
    SkipSpaces(s, nPos);
    // Looks ahead on a copy, so that a number which turns out not to be the month stays in the
    // text. In "2006年3年次編入学" the 3 is followed by neither 月 nor a blank, so nMonth stays 0 and
    // ReadEvent still sees "3年次編入学".
    size_t nAfter = nPos;
    int nNumber = 0;
    // A row may go without a month, but a separator promises one: "2006/" followed by no number
    // fails.
    if (!ReadNumber(s, nAfter, nNumber))
        return !bSeparator;
    const bool bMarked = Take(s, nAfter, "月");
    if (!bSeparator && !bMarked && (nAfter >= s.size() || !IsSpaceAt(s, nAfter)))
        return true; // a number of the event's words (3年次編入学)
    nPos = nAfter;
    nMonth = nNumber;
    return ValidMonth(nMonth);
}

// The event words of a row, without 見込み and an age.
bool ReadEvent(std::string strText, StatedRow& row)
{
    // Each step below looks only at the end of the text and cuts off what it recognises, so their
    // order matters: the age in "卒業見込み(22歳)" has to go before 見込み can be found, and 見込み before 卒業.
    strText = Trimmed(strText);
    if (EndsWithWord(strText, "歳)")) {
        const size_t nOpen = strText.rfind('(');
        if (nOpen != std::string::npos)
            strText = Trimmed(strText.substr(0, nOpen));
    }
    if (EndsWithWord(strText, kProspective))
        strText = Trimmed(strText.substr(0, strText.size() - std::strlen(kProspective)));
    row.nEvent = -1;
    for (const EventWord& word : kEvents)
        if (EndsWithWord(strText, word.pszWord)) {
            row.nEvent = word.nEvent;
            // With the event word gone, a transfer's year such as "3年次" stands at the end, where
            // the code below looks for it.
            strText.resize(strText.size() - std::strlen(word.pszWord));
            break;
        }
    // The doctoral course is named alone while still enrolled.
    if (row.nEvent < 0 && Contains(strText, "博士"))
        row.nEvent = EVENT_ENTRY;
    if (row.nEvent < 0)
        return false;
    // Completing this course is an event of its own, not a graduation; the stage still comes from
    // kSchools.
    if (row.nEvent == EVENT_GRADUATION && Contains(strText, kUpperSecondary))
        row.nEvent = EVENT_UPPER_SECONDARY;
    if (row.nEvent == EVENT_TRANSFER_ENTRY) {
        // N年次 or N年 just before the event.
        strText = Trimmed(strText);
        if (EndsWithWord(strText, "次"))
            strText.resize(strText.size() - std::strlen("次"));
        if (EndsWithWord(strText, "年") && strText.size() > std::strlen("年")) {
            // The byte offset of 年. A narrow digit is looked for one byte before it and a
            // full-width one two bytes before; nLength confirms which was found. Without a digit
            // nTransferYear keeps its default and the row can still be read.
            const size_t nEnd = strText.size() - std::strlen("年");
            size_t nLength = 0;
            const int nDigit = DigitAt(strText, nEnd - 1, nLength);
            if (nDigit >= 0 && nLength == 1)
                row.nTransferYear = nDigit;
            else if (nEnd >= 2 && DigitAt(strText, nEnd - 2, nLength) >= 0 && nLength == 2)
                row.nTransferYear = DigitAt(strText, nEnd - 2, nLength);
        }
    }
    // Table order, not position in the text, decides: "大学附属高等学校" is a high school because 高等学校 is
    // listed before 大学. A row with an event but no kind word is not read.
    for (const SchoolWord& school : kSchools)
        if (Contains(strText, school.pszWord)) {
            row.nStage = school.nStage;
            row.nSchool = school.nSchool;
            return true;
        }
    return false;
}

// Keeps empty cells, so that an empty month does not shift the event into its place; n tabs give n
// + 1 fields.
std::vector<std::string> SplitTabs(const std::string& s)
{
    std::vector<std::string> fields;
    size_t nStart = 0;
    for (size_t nTab; (nTab = s.find('\t', nStart)) != std::string::npos; nStart = nTab + 1)
        fields.push_back(s.substr(nStart, nTab - nStart));
    fields.push_back(s.substr(nStart));
    return fields;
}

// 年, 月 and 学歴 as the résumé form writes them.
bool ReadTabbedRow(const std::string& s, StatedRow& row)
{
    std::vector<std::string> fields = SplitTabs(s);
    if (fields.size() < 3)
        return false;
    size_t nPos = 0;
    const std::string strYear = Trimmed(fields[0]);
    // Unlike in a free row, the year must use up its whole cell; the month cell is held to the
    // same rule but may be empty, which leaves nMonth 0.
    if (!ReadYear(strYear, nPos, row.nYear) || nPos != strYear.size())
        return false;
    const std::string strMonth = Trimmed(fields[1]);
    nPos = 0;
    row.nMonth = 0;
    if (!strMonth.empty()) {
        if (!ReadNumber(strMonth, nPos, row.nMonth) || !ValidMonth(row.nMonth))
            return false;
        Take(strMonth, nPos, "月");
        if (nPos != strMonth.size())
            return false;
    }
    // Further cells are joined with blanks, so an event word in a cell of its own still ends the
    // text ReadEvent gets.
    std::string strEvent = fields[2];
    for (size_t i = 3; i < fields.size(); ++i)
        strEvent += " " + fields[i];
    return ReadEvent(strEvent, row);
}

bool ReadFreeRow(const std::string& s, StatedRow& row)
{
    size_t nPos = 0;
    if (!ReadYear(s, nPos, row.nYear) || !ReadMonth(s, nPos, row.nMonth))
        return false;
    return ReadEvent(s.substr(nPos), row);
}

} // namespace

bool ReadStatedRow(const CString& strLine, StatedRow& row)
{
    // Clears what an earlier row left behind. On failure the row may be partly filled, so only the
    // return value tells whether it can be used.
    row = StatedRow();
    const std::string s = Trimmed(strLine.GetString());
    row.strText = s.c_str();
    if (s.empty())
        return false;
    // A line with tabs but fewer than three cells is read as free text, where a tab counts as a
    // blank.
    return s.find('\t') != std::string::npos && SplitTabs(s).size() >= 3 ? ReadTabbedRow(s, row)
                                                                        : ReadFreeRow(s, row);
}

// Appends to both lists in the order of the text, without clearing them first.
void ReadStatedRows(const CString& strText, std::vector<StatedRow>& rows, std::vector<CString>& unread)
{
    const std::string s = strText.GetString();
    size_t nStart = 0;
    while (nStart <= s.size()) {
        size_t nEnd = s.find('\n', nStart);
        if (nEnd == std::string::npos)
            nEnd = s.size();
        const std::string strLine = Trimmed(s.substr(nStart, nEnd - nStart));
        // For the last line nEnd is the size, so nStart passes it and the loop ends. Text ending
        // in '\n' gives one more, empty line, which is skipped.
        nStart = nEnd + 1;
        // Blank lines and the bare heading 学歴 are dropped without being listed as unread.
        if (strLine.empty() || strLine == "学歴")
            continue;
        StatedRow row;
        if (ReadStatedRow(strLine.c_str(), row))
            rows.push_back(row);
        else
            unread.push_back(strLine.c_str());
    }
}

CString SkippedLineText(const CString& strLine)
{
    return CString("学歴の行として読めないので飛ばしました: ") + strLine;
}

// Built from the values read, not from the row's text, so it shows how the row was understood:
// 2006, month 3, a technical college and EVENT_GRADUATION give "2006年3月 高専卒業".
CString StatedRowLabel(const StatedRow& row)
{
    // Indexed by stage - 1, so the words must follow the order of the STAGE_ values, with one for
    // each.
    static const LPCSTR kStageWords[STAGE_COUNT] = { "小学校", "中学校", "高校", "短大",
                                                     "専門学校", "大学", "大学院修士", "大学院博士" };
    CString strDate;
    if (row.nMonth > 0)
        strDate.Format("%d年%d月 ", row.nYear, row.nMonth);
    else
        strDate.Format("%d年 ", row.nYear);
    CString strStage = row.nStage >= 1 && row.nStage <= STAGE_COUNT ? kStageWords[row.nStage - 1] : "";
    if (row.nStage == STAGE_HIGH_SCHOOL && row.nSchool == STATED_SCHOOL_TECHNICAL_COLLEGE)
        strStage = "高専";
    CString strEvent;
    switch (row.nEvent) {
    case EVENT_ENTRY: strEvent = "入学"; break;
    case EVENT_TRANSFER_ENTRY:
        if (row.nTransferYear > 0)
            strEvent.Format("%d年次編入学", row.nTransferYear);
        else
            strEvent = "編入学";
        break;
    // Relies on the graduate stages being numbered from STAGE_MASTER up.
    case EVENT_GRADUATION: strEvent = row.nStage >= STAGE_MASTER ? "修了" : "卒業"; break;
    // Replaces the stage word chosen above, since the course is named instead of the school.
    case EVENT_UPPER_SECONDARY: strStage = kUpperSecondary; strEvent = "修了"; break;
    case EVENT_DROPOUT: strEvent = "中退"; break;
    case EVENT_STRUCK_OFF: strEvent = "除籍"; break;
    }
    return strDate + strStage + strEvent;
}
