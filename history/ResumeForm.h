// The history as a résumé's 学歴 column takes it: rows of 年, 月 and 学歴 in
// one calendar, with the schools' own names, 見込み for what lies ahead and
// the first row where the writer wants the column to start.
#pragma once

#include "HistoryRecord.h"
#include "RequestText.h"

#include <vector>

enum {
    RESUME_CALENDAR_WESTERN,  // 2002
    RESUME_CALENDAR_JAPANESE, // 平成14, 令和元
    RESUME_CALENDAR_COUNT
};
extern const LPCSTR RESUME_CALENDAR_NAMES[RESUME_CALENDAR_COUNT];

// Where the column starts.
enum {
    RESUME_FROM_ELEMENTARY,          // 小学校入学から
    RESUME_FROM_JUNIOR_HIGH_EXIT,    // 中学校卒業から
    RESUME_FROM_HIGH_SCHOOL,         // 高校入学から
    RESUME_FROM_LAST_SCHOOL,         // 最終学歴の入学から
    RESUME_FROM_COUNT
};
extern const LPCSTR RESUME_FROM_NAMES[RESUME_FROM_COUNT];

// The levels a school may be named for, by stage, and their sheet columns.
extern const LPCSTR SCHOOL_LEVEL_NAMES[STAGE_COUNT];
extern const LPCSTR SCHOOL_COLUMNS[STAGE_COUNT];

extern const char RESUME_HEADING[];

struct ResumeSettings
{
    int nCalendar = RESUME_CALENDAR_WESTERN;
    int nFrom = RESUME_FROM_ELEMENTARY;
    bool bHeading = false;
    CString strSchools[STAGE_COUNT]; // by stage - 1; empty keeps the engine's words
};

// One row; empty year and month for the heading, empty month for a line
// that names none.
struct ResumeRow
{
    CString strYear;
    CString strMonth;
    CString strText;
};

// The rows for the history's lines on the day today.
void MakeResumeRows(const std::vector<HistoryLine>& lines, const CalendarDay& today, const ResumeSettings& settings,
                    std::vector<ResumeRow>& rows);

// The résumé options of the texts (--calendar, --from, --school, --heading)
// into settings. On a value that is not valid returns false, and strError
// names the value and its option or column.
bool BuildResumeSettings(const RequestTexts& texts, ResumeSettings& settings, CString& strError);

// A level as --school names it (小学校 … 博士課程, or a final-level text):
// its stage; 0 when it is none of them.
int FindSchoolLevel(const CString& strText);
