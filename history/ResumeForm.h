// The history as a résumé's 学歴 column takes it: rows of 年, 月 and 学歴 in
// one calendar, every school by its name or its kind in full, the rows the
// history leaves out (the doctoral entry, the 専攻科, a leave and the return
// from it, rows the person adds), 見込み for what lies ahead and the first
// row where the writer wants the column to start.
#pragma once

#include "Calculation.h"
#include "RequestText.h"

#include <vector>

enum {
    RESUME_CALENDAR_WESTERN,  // 2002
    RESUME_CALENDAR_JAPANESE, // 平成14, 令和元
    RESUME_CALENDAR_COUNT
};
extern const LPCSTR RESUME_CALENDAR_NAMES[RESUME_CALENDAR_COUNT];

// Where the column starts. Compulsory schools give their 卒業 row only,
// unless the column starts at 小学校.
enum {
    RESUME_FROM_ELEMENTARY,         // 小学校から: every row
    RESUME_FROM_JUNIOR_HIGH_EXIT,   // 中学校卒業から, the default
    RESUME_FROM_HIGH_SCHOOL,        // 高校入学から
    RESUME_FROM_HIGH_SCHOOL_EXIT,   // 高校卒業から
    RESUME_FROM_SCHOOL_BEFORE_LAST, // 最終学歴の一つ前から: its entry
    RESUME_FROM_LAST_SCHOOL,        // 最終学歴から: its entry
    RESUME_FROM_COUNT
};
extern const LPCSTR RESUME_FROM_NAMES[RESUME_FROM_COUNT];

// The levels a school may be named for: by stage - 1, then the technical
// college, which stands in stage 3 in place of the high school.
enum {
    SCHOOL_TECHNICAL_COLLEGE = STAGE_COUNT,
    SCHOOL_LEVEL_COUNT
};
extern const LPCSTR SCHOOL_LEVEL_NAMES[SCHOOL_LEVEL_COUNT];
extern const LPCSTR SCHOOL_COLUMNS[SCHOOL_LEVEL_COUNT];

extern const char RESUME_HEADING[];

// A leave of absence as the résumé writes it: from its start for its months.
struct ResumeLeave
{
    int nMonths = 0;
    int nStartYear = 0; // 0: no start given, no rows
    int nStartMonth = 0;
    CString strReason;
    NamedText start; // as given, for a message
};

// A row the person adds (留学, 転校 …).
struct ResumeAddedRow
{
    int nYear;
    int nMonth;
    CString strText;
};

struct ResumeSettings
{
    int nCalendar = RESUME_CALENDAR_WESTERN;
    int nFrom = RESUME_FROM_JUNIOR_HIGH_EXIT;
    bool bHeading = false;
    bool bInSchool = false;                // 在学中 in place of the 見込み row
    CString strSchools[SCHOOL_LEVEL_COUNT]; // empty: the kind in full
    NamedText schoolTexts[SCHOOL_LEVEL_COUNT]; // as given, for a warning
    bool bFullTerm = false;                // 単位取得満期退学
    int nLeftYear = 0;                     // 0: the month alone
    int nLeftMonth = 0;                    // 0: not given
    NamedText left;
    CString strReason;                     // why the school was left
    ResumeLeave leaves[STAGE_COUNT];       // by stage - 1
    std::vector<ResumeAddedRow> addedRows;
};

// One row; empty year and month for the heading and 在学中, empty month for
// a line that names none.
struct ResumeRow
{
    CString strYear;
    CString strMonth;
    CString strText;
    int nSchool = -1;    // the school the row is of, SCHOOL_*; -1 for the heading and rows added
    bool bNamed = false; // written with the school's name rather than its kind
};

// The rows for a calculation on the day today.
void MakeResumeRows(const CalculationResult& result, const CalendarDay& today, const ResumeSettings& settings,
                    std::vector<ResumeRow>& rows);

// Whether the dates given for the résumé fit the calculation: the month of
// leaving within the year the outcome names, a leave's start within its
// school's stay. False names the value and its option or column.
bool CheckResumeDates(const CalculationResult& result, const ResumeSettings& settings, CString& strError);

// A warning for each school named at a level the person's path does not
// take, which therefore names nothing.
void UnusedSchoolNames(const CalculationResult& result, const ResumeSettings& settings,
                       std::vector<CString>& warnings);

// The résumé options of the texts into settings. On a value that is not
// valid returns false, and strError names the value and its option or
// column.
bool BuildResumeSettings(const RequestTexts& texts, ResumeSettings& settings, CString& strError);

// A level as --school names it (小学校 … 博士課程, 高専, or a final-level
// text): its SCHOOL_* index + 1; 0 when it is none of them.
int FindSchoolLevel(const CString& strText);
