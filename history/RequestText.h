// The inputs of one calculation as texts, the way a person writes them on a
// command line or in a sheet, checked more strictly than the window's edits
// can be and turned into a request.
#pragma once

#include "Clock.h"
#include "HistoryRequest.h"

#include <vector>

// A day of the calendar; all zero stands for "today by the system clock".
using CalendarDay = LocalDay;

// A value with the name the user gave it under (an option or a column), so
// that a message names both.
struct NamedText
{
    CString strName;
    CString strValue;
};

// A retake or repeat count, or months of leave: of one stage, or "LEVEL=N"
// when nStage is 0.
struct CountText
{
    CString strName;
    int nStage = 0;
    CString strValue;
};

enum {
    FLAG_BY_LABEL = -1,          // the value is a check box's label and ticks it
    FLAG_SHOW_AGE = OPTION_COUNT // 年齢を表示する
};

// A check box: one of the options, FLAG_SHOW_AGE, or FLAG_BY_LABEL. Apart
// from FLAG_BY_LABEL the value is 1, ○, 〇 or TRUE (ticked), 0, FALSE or empty.
struct FlagText
{
    CString strName;
    int nFlag = FLAG_BY_LABEL;
    CString strValue;
};

// Empty values stand for the window's defaults, except the birth date, which
// is required. Counts and check boxes apply in order, so a later one wins.
struct RequestTexts
{
    NamedText birth;
    NamedText finalLevel;
    NamedText outcome;
    NamedText highSchoolCourse;
    NamedText vocationalCourse;
    NamedText universityCourse;
    NamedText path;
    NamedText today;
    std::vector<CountText> counts[3]; // retakes, repeats, months of leave
    std::vector<FlagText> flags;
    // The résumé form's: its calendar, where it starts, "LEVEL=NAME" per
    // school (a later one for the same level wins) and the heading row; the
    // month of leaving ("Y-M" or "M") and why; when each leave began and why,
    // as the months of leave ("Y-M", "LEVEL=Y-M"); rows the person adds
    // ("Y-M=TEXT"); 在学中 in place of 見込み.
    NamedText calendar;
    NamedText from;
    std::vector<NamedText> schools;
    bool bHeading = false;
    NamedText left;
    NamedText reason;
    std::vector<CountText> leaveStarts;
    std::vector<CountText> leaveReasons;
    std::vector<NamedText> rows;
    bool bInSchool = false;
};
enum { COUNT_RETAKE = 0, COUNT_REPEAT = 1, COUNT_LEAVE = 2 };

// The inputs of a request as kesvar-cli's options name them: --birth,
// --final, --outcome, --retake, --repeat, --leave, --high-school, --vocational,
// --university, --path, --option and --today take a value, --ages none;
// so do the résumé form's --calendar, --from, --school, --left, --reason,
// --leave-start, --leave-reason and --row, and --heading and --in-school.
// False when strName is none of them.
bool IsRequestOption(const CString& strName, bool& bTakesValue);
// Puts a request option's value (none for --ages) into the texts.
void TakeRequestOption(const CString& strName, const CString& strValue, RequestTexts& texts);

// Fills the request and the day of the present-age line. On a value that is
// not valid returns false, and strError names the value and its name. A
// birth date must lie within its era, from 1868 on and not after today.
bool BuildRequest(const RequestTexts& texts, HistoryRequest& request, CalendarDay& today, CString& strError);
// BuildRequest in its parts, for a sheet whose rows share today and differ
// mostly in the birth date: the day (all zero when its text is empty), the
// birth date (the request's nEra and nBirth* fields) and all the rest,
// checked in that order. No part reads or sets what another does, so one
// day serves every row and one row's rest every row of the same values.
bool ReadToday(const NamedText& text, CalendarDay& today, CString& strError);
bool ReadBirth(const NamedText& text, const CalendarDay& today, HistoryRequest& request, CString& strError);
bool BuildRest(const RequestTexts& texts, HistoryRequest& request, CString& strError);

// A birth date as people and sheets write it: 1980-01-01, 1980/1/1,
// 1980.1.1, 1980年1月1日, 19800101, 昭和55年1月1日, 平成元年5月1日, 昭55.4.1,
// S55.1.1, h1/5/1, 大正15年12月24日, M45.7.29, full-width or narrow, after a
// ' and before a time of midnight; a spreadsheet's serial number (29312).
// The calendar of the era list and the year as typed in it, as the window
// takes them; 明治 and 大正 as Western years. False for another form or a day
// that does not exist; pReason then says why where more can be said than
// that (a two-digit year, 大正 outside its days, 明治 before the solar
// calendar).
bool ParseBirthDate(const CString& strText, HistoryRequest& request, CString* pReason = nullptr);
// Why a birth date that ParseBirthDate takes cannot be a birth date: it
// lies outside its era, before 1868 or after today (all zero: by the clock).
// Empty when it can.
CString BirthDateProblem(const HistoryRequest& request, const CalendarDay& today);
// "。使える値: 西暦、和暦" for a refusal: all of a short list; of a long one
// the first few and `kesvar-cli --list NAME`.
CString AcceptedValues(const LPCSTR* pTexts, int nCount, LPCSTR pszListName);

// The Western forms only.
bool ParseCalendarDay(const CString& strText, CalendarDay& day);
// A final-level list text, the short form of a count label (小学 … 博士) or
// 高専: the stage number; 0 when it is none of them.
int FindLevel(const CString& strText);
// Full-width letters, digits and the marks of dates and lists made narrow.
CString FoldWidth(const CString& strText);
// The text without the spaces and tabs, narrow or full-width, around it.
CString TrimSpaces(const CString& strText);
// The values a list takes, by its column or option name (最終学歴 or final,
// 状態, 高校・高専は, 専門学校は, 大学は, 進学・編入, option): the list's
// own, then the other forms it reads. False for no such list.
bool ListValues(const CString& strName, std::vector<CString>& values);
// A whole number from 0 to 99.
bool ParseCount(const CString& strText, int& nCount);
// Months of leave: a whole number from 0 to LEAVE_MONTHS_MAX.
bool ParseLeaveMonths(const CString& strText, int& nMonths);
// Months of leave may carry when the leave began: "12@2021-4". The months'
// part, and the start's (empty without one).
CString LeaveMonthsPart(const CString& strText);
CString LeaveStartPart(const CString& strText);
// A month of the calendar: "2021-4", "2021/4" or "2021年4月"; nYear 0 for a
// month alone ("4", "4月") where bMonthAlone allows it.
bool ParseYearMonth(const CString& strText, bool bMonthAlone, int& nYear, int& nMonth);

// The outcome only the résumé form tells apart: the doctoral course left at
// the end of its standard length without the degree. The history's lines,
// which have no word for it, show it as leaving in the course's last year.
extern const char FULL_TERM_OUTCOME[];
