// The rules that turn one request into the model: what every list entry
// means, the path links and the three refusals.
#include "HistoryRequest.h"

#include "Saturate.h"

#include <algorithm>

// Fills a CHistoryData model from a request's list indices, flags and counts, or reports why the
// combination is refused. ApplyRequest drives the work: OfferedPart puts choices the final level
// cannot use back on their defaults, the Read helpers write dates, outcome, course lengths and
// stage links, and shortenings and leaves then adjust the lengths. The helpers share the model and
// depend on what earlier ones stored in it, so their order matters. Lists, month tables and index
// constants are tied together by position and have to change together.
const LPCSTR ERA_NAMES[ERA_COUNT] = { "西暦", "昭和", "平成", "令和" };
// Index n is stage n + 1, as ReadFinalLevel and IsOffered assume, so this order must match the
// stage numbers.
const LPCSTR LEVEL_NAMES[LEVEL_COUNT] = { "小学校", "中学校", "高校/高専", "短大",
                                          "専門学校", "大学", "大学院修士", "大学院博士" };
// ReadFinalLevel computes the leaving year from the position: 3年目に中退 at index 4 gives 4 - 1 = 3,
// 3年目に除籍 at index 12 gives 12 - 9 = 3. An inserted entry would shift the years after it.
const LPCSTR OUTCOME_NAMES[OUTCOME_COUNT] = {
    "入学",        "卒業",        "1年目に中退", "2年目に中退", "3年目に中退", "4年目に中退",
    "5年目に中退", "6年目に中退", "7年目に中退", "8年目に中退", "1年目に除籍", "2年目に除籍",
    "3年目に除籍", "4年目に除籍", "5年目に除籍", "6年目に除籍", "7年目に除籍", "8年目に除籍",
};
const LPCSTR HIGH_SCHOOL_COURSE_NAMES[HIGH_SCHOOL_COURSE_COUNT] = { "3年制", "4年制(夜間、通信)", "5年制(高専)",
                                                                    "7年制(高専+専攻科)" };
const LPCSTR VOCATIONAL_COURSE_NAMES[VOCATIONAL_COURSE_COUNT] = { "1年制", "2年制", "3年制", "4年制" };
const LPCSTR UNIVERSITY_COURSE_NAMES[UNIVERSITY_COURSE_COUNT] = { "4年制", "5年制(夜間)", "6年制(医学部)",
                                                                  "6ヶ月制(放送)", "1年制(放送)" };
const LPCSTR PATH_NAMES[PATH_COUNT] = {
    "高校/高専から普通に大学へ進学", "高専から大学2年次へ編入", "高専から大学3年次へ編入",
    "編入せず短大から大学へ進学",    "短大から大学2年次へ編入", "短大から大学3年次へ編入",
    "専門学校から大学へ進学",        "高専専攻科から大学院へ進学",
};

// Each era's offset is the Western year before its first, so 平成 4 becomes 1988 + 4 = 1992.
const int ERA_OFFSETS[ERA_COUNT] = { 0, 1925, 1988, 2018 };
// ReadPath recognises the advanced course by its 84 months, so that entry and the test there must
// stay equal.
const int HIGH_SCHOOL_COURSE_MONTHS[HIGH_SCHOOL_COURSE_COUNT] = { 36, 48, 60, 84 };
const int VOCATIONAL_COURSE_MONTHS[VOCATIONAL_COURSE_COUNT] = { 12, 24, 36, 48 };
const int UNIVERSITY_COURSE_MONTHS[UNIVERSITY_COURSE_COUNT] = { 48, 60, 72, 6, 12 };

const LPCSTR OPTION_LABELS[OPTION_COUNT] = {
    "小学校で上級学年に編入した",
    "中学校で上級学年に編入した",
    "高校最終学年を飛び越えて大学へ",
    "大学は秋季入学",
    "大学は半年留年した",
    "大学最終学年を飛び越えて大学院へ",
    "大学院は秋季入学",
    "大学院がいきなり博士課程で4年制",
    "修士課程1年短縮",
    "博士課程1年短縮",
};
const char SHOW_AGE_LABEL[] = "年齢を表示する";

const LPCSTR RETAKE_LABELS[STAGE_COUNT] = { "小学浪人", "中学浪人", "高校浪人", "短大浪人",
                                            "専門浪人", "大学浪人", "修士浪人", "博士浪人" };
const LPCSTR REPEAT_LABELS[STAGE_COUNT] = { "小学留年", "中学留年", "高校留年", "短大留年",
                                            "専門留年", "大学留年", "修士留年", "博士留年" };

const LPCSTR LEAVE_LABELS[LEAVE_STAGE_COUNT] = { "高校休学", "短大休学", "専門休学",
                                                "大学休学", "修士休学", "博士休学" };

const char REFUSAL_CAPTION[] = "エラー";

namespace {

// Positions in PATH_NAMES. The three junior-college values must stay consecutive, since ReadPath
// derives the transfer year from their distance.
enum {
    PATH_UNIVERSITY = 0,
    PATH_TECHNICAL_COLLEGE_YEAR_2 = 1,
    PATH_TECHNICAL_COLLEGE_YEAR_3 = 2,
    PATH_JUNIOR_COLLEGE = 3,
    PATH_JUNIOR_COLLEGE_YEAR_2 = 4,
    PATH_JUNIOR_COLLEGE_YEAR_3 = 5,
    PATH_VOCATIONAL = 6,
    PATH_ADVANCED_COURSE = 7
};

const int HIGH_SCHOOL_COURSE_TECHNICAL_COLLEGE = 2;
const int HIGH_SCHOOL_COURSE_ADVANCED = 3;
const int UNIVERSITY_COURSE_BROADCAST_6_MONTHS = 3;
const int UNIVERSITY_COURSE_BROADCAST_1_YEAR = 4;

// The stage that links into each final stage; 0 where none does.
const int kLinkIntoStage[STAGE_COUNT + 1] = { 0, 0, 0, 0, STAGE_HIGH_SCHOOL, STAGE_HIGH_SCHOOL,
                                              STAGE_HIGH_SCHOOL, STAGE_UNIVERSITY, STAGE_MASTER };

// Final levels as sets of stages (bit n for stage n).
constexpr unsigned Stages(int nFrom, int nTo)
{
    // The first mask has bits 0 to nTo, the second clears those below nFrom: Stages(6, 8) is 511 &
    // ~63 = 448, that is bits 6, 7 and 8.
    return ((1u << (nTo + 1)) - 1) & ~((1u << nFrom) - 1);
}
constexpr unsigned kAll = Stages(STAGE_ELEMENTARY, STAGE_DOCTOR);
constexpr unsigned kFromJuniorHigh = Stages(STAGE_JUNIOR_HIGH, STAGE_DOCTOR);
constexpr unsigned kFromHighSchool = Stages(STAGE_HIGH_SCHOOL, STAGE_DOCTOR);
// Two ranges are joined because 専門学校 lies between 短大 and 大学 in stage order, but its path does not
// pass through a junior college.
constexpr unsigned kJuniorCollegePaths = Stages(STAGE_JUNIOR_COLLEGE, STAGE_JUNIOR_COLLEGE) | Stages(STAGE_UNIVERSITY, STAGE_DOCTOR);
constexpr unsigned kVocationalPaths = Stages(STAGE_VOCATIONAL, STAGE_VOCATIONAL) | Stages(STAGE_UNIVERSITY, STAGE_DOCTOR);
constexpr unsigned kFromUniversity = Stages(STAGE_UNIVERSITY, STAGE_DOCTOR);
constexpr unsigned kFromMaster = Stages(STAGE_MASTER, STAGE_DOCTOR);
constexpr unsigned kDoctorOnly = Stages(STAGE_DOCTOR, STAGE_DOCTOR);

// The final levels that offer each input, by INPUT_*: those whose path can
// reach the stage the input acts on. Skipping the university's last year
// shortens the university only on the way to graduate school.
const unsigned kOfferingLevels[INPUT_COUNT] = {
    // retake counts, by stage
    kAll, kFromJuniorHigh, kFromHighSchool, kJuniorCollegePaths, kVocationalPaths, kFromUniversity, kFromMaster,
    kDoctorOnly,
    // repeat counts, by stage
    kAll, kFromJuniorHigh, kFromHighSchool, kJuniorCollegePaths, kVocationalPaths, kFromUniversity, kFromMaster,
    kDoctorOnly,
    // special cases, in OPTION_* order
    kAll, kFromJuniorHigh, kFromHighSchool, kFromUniversity, kFromUniversity, kFromMaster, kFromMaster, kDoctorOnly,
    kFromMaster, kDoctorOnly,
    kAll,             // the age
    kFromHighSchool,  // high-school course
    kVocationalPaths, // vocational course
    kFromUniversity,  // university course
    kFromUniversity,  // path
};

// An index outside its list stands for the list's default choice.
int Choice(int nIndex, int nCount, int nDefault)
{
    // This also absorbs the -1 that FindChoice gives for an unlisted text, and keeps the table
    // lookups in range.
    return nIndex >= 0 && nIndex < nCount ? nIndex : nDefault;
}

void ReadBirthDate(const HistoryRequest& request, CHistoryData& history)
{
    const int nEra = Choice(request.nEra, ERA_COUNT, DEFAULT_ERA);
    // The sum is formed in long long, since a year near the top of int plus an offset would
    // overflow before SaturateInt could limit it.
    history.m_nBirthYear = SaturateInt(static_cast<long long>(request.nBirthYear) + ERA_OFFSETS[nEra]);
    history.m_nBirthMonth = request.nBirthMonth;
    history.m_nBirthDay = request.nBirthDay;
    history.m_bShowAge = request.bShowAge;
}

// Returns the final stage.
int ReadFinalLevel(const HistoryRequest& request, CHistoryData& history)
{
    // 入学, 卒業, then the eight drop-out years, then the eight struck-off years.
    const int nOutcomeIndex = Choice(request.nOutcome, OUTCOME_COUNT, DEFAULT_OUTCOME);
    int nOutcome = OUTCOME_COMPLETED;
    int nLeaveYear = 0;
    // 入学 is stored as a drop-out with leave year 0, which sets it apart from 1年目に中退 with leave
    // year 1.
    if (nOutcomeIndex == 0) {
        nOutcome = OUTCOME_DROPPED_OUT;
    } else if (nOutcomeIndex >= 10) {
        // This range is tested before the drop-outs, because an index from 10 up would also pass
        // their test.
        nOutcome = OUTCOME_STRUCK_OFF;
        nLeaveYear = nOutcomeIndex - 9;
    } else if (nOutcomeIndex >= 2) {
        nOutcome = OUTCOME_DROPPED_OUT;
        nLeaveYear = nOutcomeIndex - 1;
    }

    const int nFinal = Choice(request.nFinalLevel, LEVEL_COUNT, DEFAULT_FINAL_LEVEL) + 1;
    StageData& final = history.Stage(nFinal);
    final.nNextStage = STAGE_END;
    final.nOutcome = nOutcome;
    final.nLeaveYear = nLeaveYear;
    // Only the link into the final stage is made here. ReadPath may redirect the high school's
    // link afterwards, but leaves it standing for 短大 and 専門学校.
    if (kLinkIntoStage[nFinal] != 0)
        history.Stage(kLinkIntoStage[nFinal]).nNextStage = nFinal;
    return nFinal;
}

void ReadCounters(const HistoryRequest& request, CHistoryData& history)
{
    for (int n = 1; n <= STAGE_COUNT; ++n) {
        history.Stage(n).nRetakeYears = request.nRetakeYears[n - 1];
        history.Stage(n).nRepeatYears = request.nRepeatYears[n - 1];
    }
}

int ReadCourses(const HistoryRequest& request, int nFinal, CHistoryData& history)
{
    const BOOL* bOptions = request.bOptions;
    const int nHighSchoolCourse =
        Choice(request.nHighSchoolCourse, HIGH_SCHOOL_COURSE_COUNT, DEFAULT_HIGH_SCHOOL_COURSE);
    history.Stage(STAGE_HIGH_SCHOOL).nMonths = HIGH_SCHOOL_COURSE_MONTHS[nHighSchoolCourse];
    // Either course opens the technical-college transfers that ReadPath checks.
    history.m_bTechnicalCollege = nHighSchoolCourse == HIGH_SCHOOL_COURSE_TECHNICAL_COLLEGE
        || nHighSchoolCourse == HIGH_SCHOOL_COURSE_ADVANCED;
    history.Stage(STAGE_VOCATIONAL).nMonths = VOCATIONAL_COURSE_MONTHS[Choice(
        request.nVocationalCourse, VOCATIONAL_COURSE_COUNT, DEFAULT_VOCATIONAL_COURSE)];

    int nRefusal = REFUSAL_NONE;
    StageData& university = history.Stage(STAGE_UNIVERSITY);
    if (bOptions[OPTION_UNIVERSITY_AUTUMN])
        university.nEntryMonth = 10;
    const int nCourse = Choice(request.nUniversityCourse, UNIVERSITY_COURSE_COUNT, DEFAULT_UNIVERSITY_COURSE);
    const bool bBroadcast =
        nCourse == UNIVERSITY_COURSE_BROADCAST_6_MONTHS || nCourse == UNIVERSITY_COURSE_BROADCAST_1_YEAR;
    // A broadcast course is accepted as the final education and refused only when graduate school
    // follows. On refusal the university's length is left alone; otherwise a half year repeated is
    // added, as in 48 + 6 = 54.
    if (bBroadcast && nFinal >= STAGE_MASTER)
        nRefusal = REFUSAL_BROADCAST_TO_GRADUATE;
    else
        university.nMonths = UNIVERSITY_COURSE_MONTHS[nCourse] + (bOptions[OPTION_UNIVERSITY_HALF_YEAR] ? 6 : 0);

    if (bOptions[OPTION_GRADUATE_AUTUMN]) {
        history.Stage(STAGE_MASTER).nEntryMonth = 10;
        history.Stage(STAGE_DOCTOR).nEntryMonth = 10;
    }
    // The university then leads past the master's course. A shortened doctorate later comes off
    // these four years: 48 - 12 = 36 months.
    if (nFinal == STAGE_DOCTOR && bOptions[OPTION_DOCTOR_DIRECT]) {
        university.nNextStage = STAGE_DOCTOR;
        history.Stage(STAGE_DOCTOR).nMonths = 48;
    }
    return nRefusal;
}

// A transfer year of 0 means ordinary entry. Writing both fields together keeps a new link from
// inheriting an older transfer year.
void Link(StageData& from, int nNextStage, int nTransferYear)
{
    from.nNextStage = nNextStage;
    from.nTransferYear = nTransferYear;
}

int ReadPath(const HistoryRequest& request, int nFinal, CHistoryData& history)
{
    // Without this return, the default path would overwrite the high school's link to 短大 or 専門学校
    // with one to the university.
    if (nFinal < STAGE_UNIVERSITY)
        return REFUSAL_NONE;
    StageData& highSchool = history.Stage(STAGE_HIGH_SCHOOL);
    const int nPath = Choice(request.nPath, PATH_COUNT, DEFAULT_PATH);
    switch (nPath) {
    case PATH_UNIVERSITY:
        Link(highSchool, STAGE_UNIVERSITY, 0);
        break;
    case PATH_TECHNICAL_COLLEGE_YEAR_2:
    case PATH_TECHNICAL_COLLEGE_YEAR_3:
        if (!history.m_bTechnicalCollege)
            return REFUSAL_NOT_TECHNICAL_COLLEGE;
        Link(highSchool, STAGE_UNIVERSITY, nPath == PATH_TECHNICAL_COLLEGE_YEAR_2 ? 2 : 3);
        break;
    case PATH_JUNIOR_COLLEGE:
    case PATH_JUNIOR_COLLEGE_YEAR_2:
    case PATH_JUNIOR_COLLEGE_YEAR_3:
        Link(highSchool, STAGE_JUNIOR_COLLEGE, 0);
        // The distance from the plain path gives the transfer year: 4 - 3 + 1 = 2 and 5 - 3 + 1 =
        // 3. The plain path would yield 1, so it is given 0 separately.
        Link(history.Stage(STAGE_JUNIOR_COLLEGE), STAGE_UNIVERSITY,
             nPath == PATH_JUNIOR_COLLEGE ? 0 : nPath - PATH_JUNIOR_COLLEGE + 1);
        break;
    case PATH_VOCATIONAL:
        Link(highSchool, STAGE_VOCATIONAL, 0);
        Link(history.Stage(STAGE_VOCATIONAL), STAGE_UNIVERSITY, 0);
        break;
    case PATH_ADVANCED_COURSE:
        // Straight into the master's course; below it the path means nothing.
        if (nFinal < STAGE_MASTER)
            break;
        if (highSchool.nMonths != 84)
            return REFUSAL_NO_ADVANCED_COURSE;
        Link(highSchool, STAGE_MASTER, 0);
        break;
    }
    return REFUSAL_NONE;
}

void ApplyShortenings(const HistoryRequest& request, CHistoryData& history)
{
    const struct
    {
        int nOption;
        int nStage;
    } shortenings[] = {
        { OPTION_SKIP_HIGH_SCHOOL_LAST_YEAR, STAGE_HIGH_SCHOOL }, { OPTION_SKIP_UNIVERSITY_LAST_YEAR, STAGE_UNIVERSITY },
        { OPTION_SHORTEN_MASTER, STAGE_MASTER },                   { OPTION_SHORTEN_DOCTOR, STAGE_DOCTOR },
        { OPTION_ELEMENTARY_TRANSFER, STAGE_ELEMENTARY },          { OPTION_JUNIOR_HIGH_TRANSFER, STAGE_JUNIOR_HIGH },
    };
    // Each stage appears once in the table, so a stage loses at most one year here.
    for (const auto& shortening : shortenings)
        if (request.bOptions[shortening.nOption])
            history.Stage(shortening.nStage).nMonths -= 12;
}

// A leave lengthens its stage by whole terms of the school: half years where
// a course may end in September as well as March, whole years elsewhere.
// Later stages move with it, and a drop-out's latest year grows with it.
void ApplyLeaves(const HistoryRequest& request, CHistoryData& history)
{
    for (int n = FIRST_LEAVE_STAGE; n <= STAGE_COUNT; ++n) {
        const int nTerm = n >= STAGE_UNIVERSITY ? 6 : 12;
        // Clamping first keeps a negative entry from shortening the stage and a huge one from
        // overflowing the rounding below.
        const int nMonths = std::clamp(request.nLeaveMonths[n - 1], 0, static_cast<int>(LEAVE_MONTHS_MAX));
        // Rounds up to whole terms: 7 months at a university give (7 + 5) / 6 * 6 = 12, 13 months
        // at a high school give 24, and 0 stays 0.
        history.Stage(n).nMonths += (nMonths + nTerm - 1) / nTerm * nTerm;
    }
}

// The request with every special case, course and path the final level does
// not offer back on its default.
HistoryRequest OfferedPart(const HistoryRequest& typed)
{
    // Works on a copy, so the caller's request is untouched. With 専門学校 as the final level, a typed
    // path or university course falls back to its default while the vocational course is kept.
    HistoryRequest request = typed;
    const int nLevel = typed.nFinalLevel;
    for (int i = 0; i < OPTION_COUNT; ++i)
        if (!IsOffered(nLevel, INPUT_OPTION + i))
            request.bOptions[i] = FALSE;
    if (!IsOffered(nLevel, INPUT_SHOW_AGE))
        request.bShowAge = FALSE;
    if (!IsOffered(nLevel, INPUT_HIGH_SCHOOL_COURSE))
        request.nHighSchoolCourse = DEFAULT_HIGH_SCHOOL_COURSE;
    if (!IsOffered(nLevel, INPUT_VOCATIONAL_COURSE))
        request.nVocationalCourse = DEFAULT_VOCATIONAL_COURSE;
    if (!IsOffered(nLevel, INPUT_UNIVERSITY_COURSE))
        request.nUniversityCourse = DEFAULT_UNIVERSITY_COURSE;
    if (!IsOffered(nLevel, INPUT_PATH))
        request.nPath = DEFAULT_PATH;
    return request;
}

} // namespace

bool IsOffered(int nLevel, int nInput)
{
    // An unknown input is answered with false because it would index past the table, whereas an
    // unknown level falls back to the default.
    if (nInput < 0 || nInput >= INPUT_COUNT)
        return false;
    const int nStage = Choice(nLevel, LEVEL_COUNT, DEFAULT_FINAL_LEVEL) + 1;
    // For example, 専門学校 is index 4, stage 5, bit value 32. The junior-college set is 16 + 448 =
    // 464, which lacks that bit, so the 短大 counts are not offered.
    return (kOfferingLevels[nInput] & (1u << nStage)) != 0;
}

int FindChoice(const LPCSTR* pTexts, int nCount, const CString& strText)
{
    for (int i = 0; i < nCount; ++i)
        if (strText == pTexts[i])
            return i;
    return -1;
}

// The texts are string literals, so the caller must not free them. REFUSAL_NONE and unknown codes
// give an empty text, not null.
LPCSTR RefusalMessage(int nRefusal)
{
    switch (nRefusal) {
    case REFUSAL_BROADCAST_TO_GRADUATE:
        return "6ヶ月または1年制の放送大学から大学院へは進学できません";
    case REFUSAL_NOT_TECHNICAL_COLLEGE:
        return "高専卒でないのに「高専から大学へ編入する」選択がされています。\r\n\r\n"
               "正しい選択かどうか確認してください";
    case REFUSAL_NO_ADVANCED_COURSE:
        return "大学院卒でない、または高専専攻科(5+2年制)が選択されていないのに\r\n"
               "「高専専攻科から大学院へ進学した」が選択されています。";
    default:
        return "";
    }
}

int ApplyRequest(const HistoryRequest& typed, CHistoryData& history)
{
    const HistoryRequest request = OfferedPart(typed);
    // The steps below write only some fields, and the last two change months in place, so without
    // a reset a second calculation would build on the first one's values.
    history.Reset();
    ReadBirthDate(request, history);
    // This must precede ReadPath: its link from high school to university would otherwise undo a
    // detour through 短大 or 専門学校.
    const int nFinal = ReadFinalLevel(request, history);
    ReadCounters(request, history);
    int nRefusal = ReadCourses(request, nFinal, history);
    // ReadPath relies on the technical-college flag and high-school months that ReadCourses
    // stored. After a broadcast refusal the path is not examined, so that refusal takes
    // precedence.
    if (nRefusal == REFUSAL_NONE)
        nRefusal = ReadPath(request, nFinal, history);
    if (nRefusal == REFUSAL_NONE) {
        // Lengths may change only after ReadPath has tested the high school for exactly 84 months:
        // a skipped year (72) or a 12-month leave (96) would make a valid advanced course fail.
        ApplyShortenings(request, history);
        ApplyLeaves(request, history);
    }
    return nRefusal;
}
