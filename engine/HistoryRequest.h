// The inputs of one calculation as plain values, the choice lists they index,
// and the rules that turn them into the model. Every front end (the window,
// kesvar-cli, the web page) goes through here, so they never drift apart.
#pragma once

#include "HistoryData.h"

// The choice lists, in list order. Index i of a list is what its combo box
// shows at index i.
enum {
    ERA_COUNT = 4,
    LEVEL_COUNT = 8,
    OUTCOME_COUNT = 18,
    HIGH_SCHOOL_COURSE_COUNT = 4,
    VOCATIONAL_COURSE_COUNT = 4,
    UNIVERSITY_COURSE_COUNT = 5,
    PATH_COUNT = 8
};
extern const LPCSTR ERA_NAMES[ERA_COUNT];
extern const LPCSTR LEVEL_NAMES[LEVEL_COUNT];
extern const LPCSTR OUTCOME_NAMES[OUTCOME_COUNT];
extern const LPCSTR HIGH_SCHOOL_COURSE_NAMES[HIGH_SCHOOL_COURSE_COUNT];
extern const LPCSTR VOCATIONAL_COURSE_NAMES[VOCATIONAL_COURSE_COUNT];
extern const LPCSTR UNIVERSITY_COURSE_NAMES[UNIVERSITY_COURSE_COUNT];
extern const LPCSTR PATH_NAMES[PATH_COUNT];

// The default choice of each list, by index.
enum {
    DEFAULT_ERA = 0,                // 西暦
    DEFAULT_FINAL_LEVEL = 5,        // 大学
    DEFAULT_OUTCOME = 1,            // 卒業
    DEFAULT_HIGH_SCHOOL_COURSE = 0, // 3年制
    DEFAULT_VOCATIONAL_COURSE = 1,  // 2年制
    DEFAULT_UNIVERSITY_COURSE = 0,  // 4年制
    DEFAULT_PATH = 0                // 高校/高専から普通に大学へ進学
};

// Added to a year typed in each calendar of the era list.
extern const int ERA_OFFSETS[ERA_COUNT];
// Course lengths in months, by list index.
extern const int HIGH_SCHOOL_COURSE_MONTHS[HIGH_SCHOOL_COURSE_COUNT];
extern const int VOCATIONAL_COURSE_MONTHS[VOCATIONAL_COURSE_COUNT];
extern const int UNIVERSITY_COURSE_MONTHS[UNIVERSITY_COURSE_COUNT];

// The special cases of the check boxes other than 年齢を表示する, in the
// order their labels are listed.
enum {
    OPTION_ELEMENTARY_TRANSFER,
    OPTION_JUNIOR_HIGH_TRANSFER,
    OPTION_SKIP_HIGH_SCHOOL_LAST_YEAR,
    OPTION_UNIVERSITY_AUTUMN,
    OPTION_UNIVERSITY_HALF_YEAR,
    OPTION_SKIP_UNIVERSITY_LAST_YEAR,
    OPTION_GRADUATE_AUTUMN,
    OPTION_DOCTOR_DIRECT,
    OPTION_SHORTEN_MASTER,
    OPTION_SHORTEN_DOCTOR,
    OPTION_COUNT
};
extern const LPCSTR OPTION_LABELS[OPTION_COUNT];
extern const char SHOW_AGE_LABEL[];

// Every input a final level may offer or not: the retake and repeat counts
// of each stage, the special cases, the age, the three course lists and the
// path list.
enum {
    INPUT_RETAKE = 0,                          // + stage - 1
    INPUT_REPEAT = INPUT_RETAKE + STAGE_COUNT, // + stage - 1
    INPUT_OPTION = INPUT_REPEAT + STAGE_COUNT, // + OPTION_*
    INPUT_SHOW_AGE = INPUT_OPTION + OPTION_COUNT,
    INPUT_HIGH_SCHOOL_COURSE,
    INPUT_VOCATIONAL_COURSE,
    INPUT_UNIVERSITY_COURSE,
    INPUT_PATH,
    INPUT_COUNT
};
// Whether the final level at list index nLevel offers input nInput. What it
// does not offer stays in the request, and so in the front ends' stored
// inputs, but changes nothing; front ends grey it out.
bool IsOffered(int nLevel, int nInput);

// The labels of the retake and repeat counts of stage n, at n - 1.
extern const LPCSTR RETAKE_LABELS[STAGE_COUNT];
extern const LPCSTR REPEAT_LABELS[STAGE_COUNT];

// Months of leave of absence (休学): compulsory schooling has none, every
// stage from 高校 on may have up to LEAVE_MONTHS_MAX.
enum {
    FIRST_LEAVE_STAGE = STAGE_HIGH_SCHOOL,
    LEAVE_STAGE_COUNT = STAGE_COUNT - FIRST_LEAVE_STAGE + 1,
    LEAVE_MONTHS_MAX = 120
};
// The labels of the leave months of stage FIRST_LEAVE_STAGE + i, at i.
extern const LPCSTR LEAVE_LABELS[LEAVE_STAGE_COUNT];

// The index of a text in one of the lists above; -1 when it is not listed.
int FindChoice(const LPCSTR* pTexts, int nCount, const CString& strText);

struct HistoryRequest
{
    // The birth date as typed: the year in the chosen calendar.
    int nEra = DEFAULT_ERA;
    int nBirthYear = 0;
    int nBirthMonth = 0;
    int nBirthDay = 0;
    // List indices; one outside its list stands for the list's default.
    int nFinalLevel = DEFAULT_FINAL_LEVEL;
    int nOutcome = DEFAULT_OUTCOME;
    int nHighSchoolCourse = DEFAULT_HIGH_SCHOOL_COURSE;
    int nVocationalCourse = DEFAULT_VOCATIONAL_COURSE;
    int nUniversityCourse = DEFAULT_UNIVERSITY_COURSE;
    int nPath = DEFAULT_PATH;
    // By stage number - 1.
    int nRetakeYears[STAGE_COUNT] = {};
    int nRepeatYears[STAGE_COUNT] = {};
    // Months of leave, by stage number - 1; the compulsory stages' are not
    // read, and the window never gives any.
    int nLeaveMonths[STAGE_COUNT] = {};
    BOOL bOptions[OPTION_COUNT] = {};
    BOOL bShowAge = FALSE;
};

// The three combinations the calculation refuses.
enum {
    REFUSAL_NONE = 0,
    REFUSAL_BROADCAST_TO_GRADUATE,  // a broadcast university before graduate school
    REFUSAL_NOT_TECHNICAL_COLLEGE,  // a technical-college transfer without one
    REFUSAL_NO_ADVANCED_COURSE      // the advanced-course path without that course
};
// The message shown for a refusal, lines separated by CR LF.
LPCSTR RefusalMessage(int nRefusal);
extern const char REFUSAL_CAPTION[];

// Resets the model and copies the request into it, of the special cases,
// courses and path only what the final level offers; the counts go in as
// typed, since the data file keeps them for the window. Returns REFUSAL_NONE when
// the model is ready for MakeHistory, otherwise the first refusal that holds.
int ApplyRequest(const HistoryRequest& request, CHistoryData& history);
