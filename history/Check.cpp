// The search: the rows fix the shape of the history (final level and how it
// ended, path, the course of 高校/高専 and of a broadcast university, the
// months terms begin and end in) up to a few shapes, each made once by the
// engine with no counts. Between two rows the difference from that history
// in whole years says how many years of 浪人, 留年, a longer or shorter
// course or a skipped year lie between them; the longest chain of rows that
// such years can explain, the cheapest of those, gives the counts, and the
// engine makes the request once more to confirm it. Nothing is accepted that
// the engine did not make.
#include "Check.h"

#include "Calculation.h"

#include <algorithm>
#include <string>

namespace {

// How the final stage ended, as the rows say it.
enum { END_COMPLETED, END_ENTERED, END_DROPPED_OUT, END_STRUCK_OFF };

// Points in a stage, in time order.
enum { POINT_ENTRY, POINT_UPPER_SECONDARY, POINT_EXIT, POINT_KINDS };

const int kPlainHighSchoolMonths = 36;
const int kPlainTechnicalCollegeMonths = 60;
const int kTermMonths = 6;   // an autumn entry, a half year
const int kShortestStayMonths = 6; // the engine's, where a transfer leaves no course
const int kYearMonths = 12;
const int kMaxLeaveYear = 8; // the outcome lists' last year
const int kMaxCount = 99;

const int kPlainPath = 0;
const int kTechnicalCollegePaths[] = { 1, 2 };       // into year 2, year 3
const int kJuniorCollegePaths[] = { 3, 4, 5 };        // ordinary, year 2, year 3
const int kVocationalPath = 6;
const int kAdvancedCoursePath = 7;

// The inputs that shape the history; the counts are derived for each.
struct Shape
{
    int nFinal = STAGE_UNIVERSITY;
    int nStatedFinal = STAGE_UNIVERSITY; // the last school the rows name
    int nStatedSchool = STATED_SCHOOL_ANY; // the school of stage 3 they name
    int nEnd = END_COMPLETED;
    int nPath = kPlainPath;
    int nHighSchoolCourse = DEFAULT_HIGH_SCHOOL_COURSE;
    int nUniversityCourse = DEFAULT_UNIVERSITY_COURSE;
    bool bAutumn = false;
    bool bHalfYear = false;
    bool bGraduateAutumn = false;
    bool bDirectDoctor = false;
    int nLeaveMonths[STAGE_COUNT] = {}; // 休学 that moves an end by half a year, at 大学 and later
    int nFirstLeaveYear = 1;            // of a final stage left early
};

enum { SLOT_RETAKE, SLOT_REPEAT, SLOT_LEAVE_YEAR, SLOT_LATE_LEAVE_YEAR, SLOT_SHORTEN, SLOT_COURSE };

// Where years may be added (or taken off) between rows.
struct Slot
{
    int nPoint;
    int nKind;
    int nStage;
    int nCapacity; // years it may add
    int nCost;     // months per year
    int nBack;     // years it may take off
};

// Whole years a course of the list may be longer or shorter than the plain
// one: 専門学校 of 1 to 4 years, 大学 of 4, 5 or 6.
const int kVocationalLonger = 2;
const int kVocationalShorter = 1;
const int kUniversityLonger = 2;

// A stated row against one shape's history.
struct Placed
{
    size_t nRow;
    int nPoint;
    int nYears; // years after the shape's own date
};

struct Counts
{
    int nRetake[STAGE_COUNT] = {};
    int nRepeat[STAGE_COUNT] = {};
    bool bShorten[STAGE_COUNT] = {};
    int nCourseYears[STAGE_COUNT] = {}; // beyond the plain course
    int nLeaveYear = 0;
    // A year put on one slot that another slot of its interval would carry
    // as well: the alternatives the rows cannot tell apart.
    struct Move
    {
        Slot from;
        Slot to;
        int nYears;
    };
    std::vector<Move> moves;
};

struct Candidate
{
    Shape shape;
    Counts counts;
    size_t nMatched = 0;
    int nCost = 0;
};

int PointOf(int nStage, int nEvent)
{
    const int nKind = nEvent == EVENT_ENTRY || nEvent == EVENT_TRANSFER_ENTRY ? POINT_ENTRY
        : nEvent == EVENT_UPPER_SECONDARY                                     ? POINT_UPPER_SECONDARY
                                                                              : POINT_EXIT;
    return nStage * POINT_KINDS + nKind;
}

int MonthNumber(int nYear, int nMonth)
{
    return nYear * kYearMonths + nMonth - 1;
}

bool IsTechnicalCollegeCourse(int nCourse)
{
    return nCourse >= 2;
}

// The transfer year of the university's entry on a path.
int PathTransferYear(int nPath)
{
    switch (nPath) {
    case 1: case 4: return 2;
    case 2: case 5: return 3;
    default: return 0;
    }
}

// Whether a line of the history records what a row states, its date aside.
bool SameKind(const StatedRow& row, const HistoryLine& line, const Shape& shape)
{
    if (line.nStage != row.nStage)
        return false;
    const bool bEvent = row.nEvent == line.nEvent
        || (row.nEvent == EVENT_GRADUATION && line.nEvent == EVENT_COMPLETION);
    if (!bEvent)
        return false;
    if (row.nEvent == EVENT_TRANSFER_ENTRY && row.nTransferYear > 0
        && row.nTransferYear != PathTransferYear(shape.nPath))
        return false;
    if (row.nStage == STAGE_HIGH_SCHOOL && row.nSchool != STATED_SCHOOL_ANY)
        return (row.nSchool == STATED_SCHOOL_TECHNICAL_COLLEGE) == IsTechnicalCollegeCourse(shape.nHighSchoolCourse);
    return true;
}

const HistoryLine* LineOfKind(const StatedRow& row, const std::vector<HistoryLine>& lines, const Shape& shape)
{
    for (const HistoryLine& line : lines)
        if (SameKind(row, line, shape))
            return &line;
    return nullptr;
}

// Months from the line's date to the row's; whole years where either names
// no month.
int MonthsOff(const StatedRow& row, const HistoryLine& line)
{
    if (row.nMonth > 0 && line.nMonth > 0)
        return MonthNumber(row.nYear, row.nMonth) - MonthNumber(line.nYear, line.nMonth);
    return (row.nYear - line.nYear) * kYearMonths;
}

bool Reproduces(const StatedRow& row, const std::vector<HistoryLine>& lines, const Shape& shape)
{
    for (const HistoryLine& line : lines)
        if (SameKind(row, line, shape) && MonthsOff(row, line) == 0)
            return true;
    return false;
}

int OutcomeIndex(int nEnd, int nLeaveYear)
{
    switch (nEnd) {
    case END_ENTERED: return 0;
    case END_DROPPED_OUT: return 1 + nLeaveYear;
    case END_STRUCK_OFF: return 9 + nLeaveYear;
    default: return 1;
    }
}

// The options that take a year off a stage.
int ShortenOption(int nStage)
{
    switch (nStage) {
    case STAGE_ELEMENTARY: return OPTION_ELEMENTARY_TRANSFER;
    case STAGE_JUNIOR_HIGH: return OPTION_JUNIOR_HIGH_TRANSFER;
    case STAGE_HIGH_SCHOOL: return OPTION_SKIP_HIGH_SCHOOL_LAST_YEAR;
    case STAGE_UNIVERSITY: return OPTION_SKIP_UNIVERSITY_LAST_YEAR;
    case STAGE_MASTER: return OPTION_SHORTEN_MASTER;
    case STAGE_DOCTOR: return OPTION_SHORTEN_DOCTOR;
    default: return -1;
    }
}

HistoryRequest MakeRequest(const HistoryRequest& birth, const Shape& shape, const Counts& counts)
{
    HistoryRequest request;
    request.nEra = birth.nEra;
    request.nBirthYear = birth.nBirthYear;
    request.nBirthMonth = birth.nBirthMonth;
    request.nBirthDay = birth.nBirthDay;
    request.nFinalLevel = shape.nFinal - 1;
    const bool bLeft = shape.nEnd == END_DROPPED_OUT || shape.nEnd == END_STRUCK_OFF;
    request.nOutcome = OutcomeIndex(shape.nEnd, bLeft ? shape.nFirstLeaveYear + counts.nLeaveYear : 0);
    request.nHighSchoolCourse = shape.nHighSchoolCourse;
    request.nVocationalCourse = DEFAULT_VOCATIONAL_COURSE + counts.nCourseYears[STAGE_VOCATIONAL - 1];
    request.nUniversityCourse = shape.nUniversityCourse == DEFAULT_UNIVERSITY_COURSE
        ? DEFAULT_UNIVERSITY_COURSE + counts.nCourseYears[STAGE_UNIVERSITY - 1]
        : shape.nUniversityCourse;
    request.nPath = shape.nPath;
    for (int n = 1; n <= STAGE_COUNT; ++n) {
        request.nRetakeYears[n - 1] = counts.nRetake[n - 1];
        request.nRepeatYears[n - 1] = counts.nRepeat[n - 1];
        request.nLeaveMonths[n - 1] = shape.nLeaveMonths[n - 1];
        if (counts.bShorten[n - 1])
            request.bOptions[ShortenOption(n)] = TRUE;
    }
    request.bOptions[OPTION_UNIVERSITY_AUTUMN] = shape.bAutumn;
    request.bOptions[OPTION_UNIVERSITY_HALF_YEAR] = shape.bHalfYear;
    request.bOptions[OPTION_GRADUATE_AUTUMN] = shape.bGraduateAutumn;
    request.bOptions[OPTION_DOCTOR_DIRECT] = shape.bDirectDoctor;
    return request;
}

// Months away from the plain path that the shape itself takes.
int ShapeCost(const Shape& shape)
{
    const int nHighSchool = HIGH_SCHOOL_COURSE_MONTHS[shape.nHighSchoolCourse];
    int nCost = nHighSchool
        - (IsTechnicalCollegeCourse(shape.nHighSchoolCourse) ? kPlainTechnicalCollegeMonths : kPlainHighSchoolMonths);
    nCost += std::abs(UNIVERSITY_COURSE_MONTHS[shape.nUniversityCourse]
                      - UNIVERSITY_COURSE_MONTHS[DEFAULT_UNIVERSITY_COURSE]);
    nCost += kTermMonths * (shape.bAutumn + shape.bHalfYear + shape.bGraduateAutumn);
    for (int nMonths : shape.nLeaveMonths)
        nCost += nMonths;
    // A graduate school or technical college the rows do not name costs a
    // month, so that the schools they name win a tie.
    const bool bUnnamedCollege = IsTechnicalCollegeCourse(shape.nHighSchoolCourse)
        && shape.nStatedSchool != STATED_SCHOOL_TECHNICAL_COLLEGE;
    return nCost + (shape.nFinal > shape.nStatedFinal ? 1 : 0) + (bUnnamedCollege ? 1 : 0);
}

// ---------------------------------------------------------------------------
// The shapes the rows allow.

// What the rows say of the history as a whole.
struct RowFacts
{
    bool bStage[STAGE_COUNT + 1] = {};
    int nSchool = STATED_SCHOOL_ANY; // of stage 3
    bool bEnds[4] = {};              // of the final stage, by END_*
    int nTransferYear = -1;          // of a transfer into the university; 0 when not given
    bool bUniversityEntry = false;   // an ordinary entry into the university
    int nFinal = 0;
    // Months of the rows at the university and graduate school, 0 where none.
    int nUniversityEntryMonth = 0;
    int nUniversityExitMonth = 0;
    int nGraduateEntryMonth = 0;
    int nMasterExitMonth = 0;
    int nDoctorExitMonth = 0;
    // Months from entry to leaving of a stage; -1 when only its leaving is
    // stated, 0 when that is not either.
    int nStayMonths[STAGE_COUNT + 1] = {};
};

// When a stage was entered: its entry row, or else just after the school
// before it was finished; -1 when neither is stated.
int EntryMonthOf(const std::vector<StatedRow>& rows, int nStage)
{
    int nEntry = -1;
    for (const StatedRow& row : rows) {
        if (row.nMonth == 0)
            continue;
        const int nMonth = MonthNumber(row.nYear, row.nMonth);
        if (row.nStage == nStage && (row.nEvent == EVENT_ENTRY || row.nEvent == EVENT_TRANSFER_ENTRY))
            return row.nEvent == EVENT_TRANSFER_ENTRY && row.nTransferYear > 1
                ? nMonth - kYearMonths * (row.nTransferYear - 1)
                : nMonth;
        const bool bJustBefore = nStage == STAGE_UNIVERSITY ? row.nStage >= STAGE_HIGH_SCHOOL && row.nStage < nStage
                                                            : row.nStage == std::min(nStage - 1, 3);
        if (bJustBefore && row.nEvent == EVENT_GRADUATION)
            nEntry = std::max(nEntry, nMonth + 1);
    }
    return nEntry;
}

// Months from entry to leaving of each stage whose leaving is stated.
void NoteStays(const std::vector<StatedRow>& rows, RowFacts& facts)
{
    for (const StatedRow& exit : rows) {
        if (exit.nMonth == 0 || exit.nEvent != EVENT_GRADUATION)
            continue;
        const int nEntry = EntryMonthOf(rows, exit.nStage);
        int& nStay = facts.nStayMonths[exit.nStage];
        if (nEntry >= 0)
            nStay = std::max(nStay, MonthNumber(exit.nYear, exit.nMonth) - nEntry + 1);
        else if (nStay == 0)
            nStay = -1;
    }
}

void NoteMonth(int nMonth, int& nNoted)
{
    if (nMonth > 0 && nNoted == 0)
        nNoted = nMonth;
}

RowFacts ReadFacts(const std::vector<StatedRow>& rows)
{
    RowFacts facts;
    for (const StatedRow& row : rows)
        facts.nFinal = std::max(facts.nFinal, row.nStage);
    for (const StatedRow& row : rows) {
        facts.bStage[row.nStage] = true;
        if (row.nStage == STAGE_HIGH_SCHOOL && facts.nSchool == STATED_SCHOOL_ANY)
            facts.nSchool = row.nSchool;
        const bool bEntry = row.nEvent == EVENT_ENTRY || row.nEvent == EVENT_TRANSFER_ENTRY;
        if (row.nStage == STAGE_UNIVERSITY && row.nEvent == EVENT_TRANSFER_ENTRY)
            facts.nTransferYear = row.nTransferYear;
        if (row.nStage == STAGE_UNIVERSITY && row.nEvent == EVENT_ENTRY)
            facts.bUniversityEntry = true;
        if (row.nStage == STAGE_UNIVERSITY && bEntry)
            NoteMonth(row.nMonth, facts.nUniversityEntryMonth);
        if (row.nStage == STAGE_UNIVERSITY && row.nEvent == EVENT_GRADUATION)
            NoteMonth(row.nMonth, facts.nUniversityExitMonth);
        if (row.nStage >= STAGE_MASTER && bEntry)
            NoteMonth(row.nMonth, facts.nGraduateEntryMonth);
        if (row.nStage == STAGE_MASTER && row.nEvent == EVENT_GRADUATION)
            NoteMonth(row.nMonth, facts.nMasterExitMonth);
        if (row.nStage == STAGE_DOCTOR && row.nEvent == EVENT_GRADUATION)
            NoteMonth(row.nMonth, facts.nDoctorExitMonth);
        if (row.nStage != facts.nFinal)
            continue;
        switch (row.nEvent) {
        case EVENT_GRADUATION: facts.bEnds[END_COMPLETED] = true; break;
        case EVENT_DROPOUT:
        case EVENT_UPPER_SECONDARY: facts.bEnds[END_DROPPED_OUT] = true; break;
        case EVENT_STRUCK_OFF: facts.bEnds[END_STRUCK_OFF] = true; break;
        default: facts.bEnds[END_ENTERED] = true; break;
        }
    }
    NoteStays(rows, facts);
    return facts;
}

// Builds the product of the choices, simplest first, up to the bound.
class CShapeList
{
public:
    explicit CShapeList(std::vector<Shape>& shapes) : m_shapes(shapes) {}

    // Each choice multiplies the shapes so far by its values.
    template <typename Apply>
    void Multiply(int nValues, Apply apply)
    {
        std::vector<Shape> next;
        for (int i = 0; i < nValues; ++i)
            for (const Shape& shape : m_shapes) {
                if (next.size() == CHECK_MAX_SHAPES)
                    break;
                Shape copy = shape;
                if (apply(i, copy))
                    next.push_back(copy);
            }
        m_shapes.swap(next);
    }

private:
    std::vector<Shape>& m_shapes;
};

std::vector<int> PathChoices(const RowFacts& facts)
{
    if (facts.nFinal < STAGE_UNIVERSITY)
        return { kPlainPath };
    std::vector<int> paths;
    if (facts.bStage[STAGE_JUNIOR_COLLEGE])
        paths.insert(paths.end(), std::begin(kJuniorCollegePaths), std::end(kJuniorCollegePaths));
    if (facts.bStage[STAGE_VOCATIONAL])
        paths.push_back(kVocationalPath);
    if (paths.empty()) {
        paths.push_back(kPlainPath);
        // A technical college may lead into year 2 or 3 of a university
        // whose entry is not stated.
        const bool bTransferMay = facts.nTransferYear >= 0
            || (facts.bStage[STAGE_UNIVERSITY] && !facts.bUniversityEntry);
        if (bTransferMay && facts.nSchool != STATED_SCHOOL_HIGH_SCHOOL)
            paths.insert(paths.end(), std::begin(kTechnicalCollegePaths), std::end(kTechnicalCollegePaths));
        if (facts.nTransferYear >= 0 && facts.nSchool != STATED_SCHOOL_TECHNICAL_COLLEGE)
            paths.insert(paths.end(), std::begin(kJuniorCollegePaths) + 1, std::end(kJuniorCollegePaths));
    }
    if (facts.nFinal >= STAGE_MASTER && !facts.bStage[STAGE_UNIVERSITY] && facts.nSchool != STATED_SCHOOL_HIGH_SCHOOL)
        paths.push_back(kAdvancedCoursePath);
    // A stated entry leaves the paths of its kind, a stated transfer year
    // those into that year.
    const auto wrongEntry = [&](int nPath) {
        const int nYear = PathTransferYear(nPath);
        if (facts.bUniversityEntry && facts.nTransferYear < 0)
            return nYear != 0;
        if (facts.nTransferYear >= 0 && !facts.bUniversityEntry)
            return nYear == 0 || (facts.nTransferYear > 0 && nYear != facts.nTransferYear);
        return false;
    };
    paths.erase(std::remove_if(paths.begin(), paths.end(), wrongEntry), paths.end());
    return paths;
}

// Stage 3's course: the plain one of the school the rows name (or the path
// needs), and the longer one where the stay is, or may be, longer.
std::vector<int> HighSchoolChoices(const RowFacts& facts, int nPath)
{
    const bool bTechnical = facts.nSchool == STATED_SCHOOL_TECHNICAL_COLLEGE
        || (PathTransferYear(nPath) != 0 && nPath <= 2);
    if (nPath == kAdvancedCoursePath)
        return { 3 };
    const int nStay = facts.nStayMonths[STAGE_HIGH_SCHOOL];
    if (bTechnical)
        return (nStay < 0 || nStay >= HIGH_SCHOOL_COURSE_MONTHS[3]) ? std::vector<int>{ 2, 3 } : std::vector<int>{ 2 };
    return (nStay < 0 || nStay >= HIGH_SCHOOL_COURSE_MONTHS[1]) ? std::vector<int>{ 0, 1 } : std::vector<int>{ 0 };
}

// The plain university, and the broadcast courses where the stay may be
// that short.
std::vector<int> UniversityChoices(const RowFacts& facts)
{
    const int nStay = facts.nStayMonths[STAGE_UNIVERSITY];
    const bool bShort = nStay < 0 || (nStay > 0 && nStay < UNIVERSITY_COURSE_MONTHS[DEFAULT_UNIVERSITY_COURSE]);
    // Broadcast courses lead nowhere beyond the university.
    if (facts.nFinal != STAGE_UNIVERSITY || !bShort)
        return { DEFAULT_UNIVERSITY_COURSE };
    return { DEFAULT_UNIVERSITY_COURSE, UNIVERSITY_COURSE_COUNT - 1, UNIVERSITY_COURSE_COUNT - 2 };
}

// The terms of the university: whether it began in autumn, and what moved
// its end by half a year (none, the half-year option, a 休学: HalfTermLeave),
// from the months the rows name. Unnamed months stay on the plain term.
struct Term
{
    bool bAutumn;
    int nHalf; // 0 none, 1 the option, 2 休学
};

bool IsAutumn(int nMonth)
{
    return nMonth >= 7; // an October entry, a September leaving
}

// The months of the university's course a transfer into the shape's year
// leaves; none or fewer where a broadcast course is shorter than the years
// the transfer skips. The engine keeps such a stay at its shortest, which
// the half-year option does not lengthen and a 休学 does only once it has
// made up the difference.
int CourseLeftMonths(const Shape& shape)
{
    const int nSkipped = kYearMonths * std::max(0, PathTransferYear(shape.nPath) - 1);
    return UNIVERSITY_COURSE_MONTHS[shape.nUniversityCourse] - nSkipped;
}

// The 休学 that lengthens the university's stay by half a year.
int HalfTermLeave(const Shape& shape)
{
    return kTermMonths + std::max(0, kShortestStayMonths - CourseLeftMonths(shape));
}

std::vector<Term> UniversityTerms(const RowFacts& facts, const Shape& shape)
{
    const int nLeft = CourseLeftMonths(shape);
    const bool bOddCourse = (nLeft > 0 ? nLeft : kShortestStayMonths) % kYearMonths != 0;
    const bool bEntryNamed = facts.nUniversityEntryMonth > 0;
    const bool bAutumnEntry = IsAutumn(facts.nUniversityEntryMonth);
    if (facts.nUniversityExitMonth == 0)
        return { { bAutumnEntry, 0 } };
    const bool bFlip = IsAutumn(facts.nUniversityExitMonth) != bOddCourse;
    if (bEntryNamed ? bAutumnEntry == bFlip : !bFlip)
        return { { bAutumnEntry, 0 } };
    std::vector<Term> terms;
    if (!bEntryNamed)
        terms.push_back({ true, 0 });
    if (nLeft > 0)
        terms.push_back({ bAutumnEntry, 1 });
    terms.push_back({ bAutumnEntry, 2 });
    return terms;
}

// Graduate school: autumn entry, and half a year of 休学 at the master's and
// doctoral course, from the months named. Where no entry month is named,
// an autumn entry may still be what follows a September graduation.
std::vector<Shape> GraduateTerms(const RowFacts& facts, const Shape& shape)
{
    std::vector<bool> autumns;
    if (facts.nGraduateEntryMonth > 0)
        autumns.push_back(IsAutumn(facts.nGraduateEntryMonth));
    else
        autumns = { false, true };
    std::vector<Shape> shapes;
    for (bool bAutumn : autumns) {
        Shape copy = shape;
        copy.bGraduateAutumn = bAutumn;
        if (facts.nMasterExitMonth > 0)
            copy.nLeaveMonths[STAGE_MASTER - 1] = IsAutumn(facts.nMasterExitMonth) != bAutumn ? kTermMonths : 0;
        if (facts.nDoctorExitMonth > 0)
            copy.nLeaveMonths[STAGE_DOCTOR - 1] = IsAutumn(facts.nDoctorExitMonth) != bAutumn ? kTermMonths : 0;
        shapes.push_back(copy);
    }
    return shapes;
}

std::vector<Shape> MakeShapes(const std::vector<StatedRow>& rows)
{
    const RowFacts facts = ReadFacts(rows);
    std::vector<Shape> shapes(1);
    shapes[0].nFinal = facts.nFinal;
    shapes[0].nStatedFinal = facts.nFinal;
    shapes[0].nStatedSchool = facts.nSchool;
    CShapeList list(shapes);
    list.Multiply(4, [&](int i, Shape& shape) {
        shape.nEnd = i;
        // A technical college's three-year line comes with leaving in year 4.
        if (i == END_DROPPED_OUT && facts.nFinal == STAGE_HIGH_SCHOOL)
            for (const StatedRow& row : rows)
                if (row.nEvent == EVENT_UPPER_SECONDARY)
                    shape.nFirstLeaveYear = 4;
        return facts.bEnds[i];
    });
    const std::vector<int> paths = PathChoices(facts);
    list.Multiply(static_cast<int>(paths.size()), [&](int i, Shape& shape) {
        shape.nPath = paths[i];
        return true;
    });
    list.Multiply(2, [&](int i, Shape& shape) {
        const std::vector<int> courses = HighSchoolChoices(facts, shape.nPath);
        if (i >= static_cast<int>(courses.size()))
            return false;
        shape.nHighSchoolCourse = courses[i];
        return true;
    });
    const std::vector<int> university = UniversityChoices(facts);
    list.Multiply(static_cast<int>(university.size()), [&](int i, Shape& shape) {
        shape.nUniversityCourse = university[i];
        return true;
    });
    list.Multiply(3, [&](int i, Shape& shape) {
        const std::vector<Term> terms = UniversityTerms(facts, shape);
        if (i >= static_cast<int>(terms.size()))
            return false;
        shape.bAutumn = terms[i].bAutumn;
        shape.bHalfYear = terms[i].nHalf == 1;
        shape.nLeaveMonths[STAGE_UNIVERSITY - 1] = terms[i].nHalf == 2 ? HalfTermLeave(shape) : 0;
        return true;
    });
    if (facts.nFinal >= STAGE_MASTER)
        list.Multiply(2, [&](int i, Shape& shape) {
            const std::vector<Shape> terms = GraduateTerms(facts, shape);
            if (i >= static_cast<int>(terms.size()))
                return false;
            shape = terms[i];
            return true;
        });
    if (facts.nFinal == STAGE_DOCTOR && !facts.bStage[STAGE_MASTER])
        list.Multiply(2, [&](int i, Shape& shape) {
            shape.bDirectDoctor = i == 1;
            return shape.nPath != kAdvancedCoursePath || i == 0;
        });
    // A university left for graduate school may skip its last year; the
    // rows need not name the graduate school.
    list.Multiply(2, [&](int i, Shape& shape) {
        shape.nFinal = facts.nFinal + i;
        return i == 0
            || (facts.nFinal == STAGE_UNIVERSITY && shape.nEnd == END_COMPLETED
                && shape.nUniversityCourse == DEFAULT_UNIVERSITY_COURSE);
    });
    return shapes;
}

// ---------------------------------------------------------------------------
// The counts of one shape.

class CEngine
{
public:
    CEngine(CHistoryData& history, int& nCalls) : m_history(history), m_nCalls(nCalls) {}

    // The request's lines; false when it is refused or the budget is spent.
    bool Make(const HistoryRequest& request, std::vector<HistoryLine>& lines)
    {
        if (m_nCalls >= CHECK_MAX_ENGINE_CALLS)
            return false;
        ++m_nCalls;
        CalculationResult result;
        if (!Calculate(request, m_history, result))
            return false;
        lines.swap(result.lines);
        return true;
    }
    CHistoryData& History() { return m_history; }
    int Calls() const { return m_nCalls; }

private:
    CHistoryData& m_history;
    int& m_nCalls;
};

// The slots of the shape's path, in time order, from the model the engine
// just walked.
std::vector<Slot> MakeSlots(const Shape& shape, const CHistoryData& history)
{
    std::vector<Slot> slots;
    const bool bLeft = shape.nEnd == END_DROPPED_OUT || shape.nEnd == END_STRUCK_OFF;
    for (int n = STAGE_ELEMENTARY; n >= STAGE_ELEMENTARY && n <= STAGE_COUNT; n = history.Stage(n).nNextStage) {
        const int nEntry = n * POINT_KINDS + POINT_ENTRY;
        const int nExit = n * POINT_KINDS + POINT_EXIT;
        slots.push_back({ nEntry, SLOT_RETAKE, n, kMaxCount, kYearMonths, 0 });
        if (n == shape.nFinal && bLeft) {
            // The years a course and its repeats allow, and beyond them with
            // a repeat for each.
            const int nCap = std::min(kMaxLeaveYear, (history.Stage(n).nMonths + kYearMonths - 1) / kYearMonths);
            const int nFree = std::max(0, nCap - shape.nFirstLeaveYear);
            const int nFirstLate = std::max(nCap, shape.nFirstLeaveYear);
            slots.push_back({ nExit, SLOT_LEAVE_YEAR, n, nFree, 0, 0 });
            slots.push_back({ nExit, SLOT_LATE_LEAVE_YEAR, n, kMaxLeaveYear - nFirstLate, kYearMonths, 0 });
        } else if (n != shape.nFinal || shape.nEnd == END_COMPLETED) {
            slots.push_back({ nExit, SLOT_REPEAT, n, kMaxCount, kYearMonths, 0 });
            const int nOption = ShortenOption(n);
            if (nOption >= 0 && IsOffered(shape.nFinal - 1, INPUT_OPTION + nOption))
                slots.push_back({ nExit, SLOT_SHORTEN, n, 0, kYearMonths, 1 });
            if (n == STAGE_VOCATIONAL)
                slots.push_back({ nExit, SLOT_COURSE, n, kVocationalLonger, kYearMonths, kVocationalShorter });
            if (n == STAGE_UNIVERSITY && shape.nUniversityCourse == DEFAULT_UNIVERSITY_COURSE)
                slots.push_back({ nExit, SLOT_COURSE, n, kUniversityLonger, kYearMonths, 0 });
        }
        if (history.Stage(n).nNextStage <= n)
            break;
    }
    return slots;
}

// The cost of nYears between two points; -1 when the slots between them
// cannot carry it.
int IntervalCost(const std::vector<Slot>& slots, int nFrom, int nTo, int nYears)
{
    if (nYears == 0)
        return 0;
    int nFree = 0;
    int nPaid = 0;
    int nBack = 0;
    for (const Slot& slot : slots) {
        if (slot.nPoint <= nFrom || slot.nPoint > nTo)
            continue;
        nBack += slot.nBack;
        if (slot.nCost == 0)
            nFree += slot.nCapacity;
        else
            nPaid += slot.nCapacity;
    }
    if (nYears < 0)
        return -nYears <= nBack ? -nYears * kYearMonths : -1;
    if (nYears <= nFree)
        return 0;
    return nYears - nFree <= nPaid ? (nYears - nFree) * kYearMonths : -1;
}

void Put(const Slot& slot, int nYears, Counts& counts)
{
    switch (slot.nKind) {
    case SLOT_RETAKE: counts.nRetake[slot.nStage - 1] += nYears; break;
    case SLOT_REPEAT: counts.nRepeat[slot.nStage - 1] += nYears; break;
    case SLOT_LEAVE_YEAR: counts.nLeaveYear += nYears; break;
    case SLOT_LATE_LEAVE_YEAR:
        counts.nLeaveYear += nYears;
        counts.nRepeat[slot.nStage - 1] += nYears;
        break;
    case SLOT_SHORTEN: counts.bShorten[slot.nStage - 1] = nYears < 0; break;
    case SLOT_COURSE: counts.nCourseYears[slot.nStage - 1] += nYears; break;
    }
}

// Puts the years between two points on their slots: what costs nothing
// first, then the latest slot that carries them.
void Allocate(const std::vector<Slot>& slots, int nFrom, int nTo, int nYears, Counts& counts)
{
    std::vector<const Slot*> between;
    for (const Slot& slot : slots)
        if (slot.nPoint > nFrom && slot.nPoint <= nTo)
            between.push_back(&slot);
    if (nYears < 0) {
        for (const Slot* pSlot : between) {
            const int nTake = std::min(-nYears, pSlot->nBack);
            if (nTake > 0)
                Put(*pSlot, -nTake, counts);
            nYears += nTake;
        }
        return;
    }
    for (const Slot* pSlot : between)
        if (pSlot->nCost == 0 && nYears > 0) {
            const int nTake = std::min(nYears, pSlot->nCapacity);
            Put(*pSlot, nTake, counts);
            nYears -= nTake;
        }
    if (nYears <= 0)
        return;
    // The years go where a person would say they were spent: on the last
    // slot before the row that shows them (大学浪人 before 大学入学, not
    // 小学浪人); the other slots that carry them are the alternatives.
    const Slot* pChosen = nullptr;
    for (const Slot* pSlot : between)
        if (pSlot->nCost > 0 && pSlot->nCapacity >= nYears && (!pChosen || pSlot->nPoint > pChosen->nPoint))
            pChosen = pSlot;
    if (!pChosen)
        return;
    Put(*pChosen, nYears, counts);
    for (const Slot* pSlot : between)
        if (pSlot != pChosen && pSlot->nCost > 0 && pSlot->nCapacity >= nYears)
            counts.moves.push_back({ *pChosen, *pSlot, nYears });
}

// The longest chain of rows whose differences the slots carry, the cheapest
// of equal length; its counts.
void DeriveCounts(const std::vector<Slot>& slots, std::vector<Placed>& placed, Candidate& candidate)
{
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return a.nPoint != b.nPoint ? a.nPoint < b.nPoint : a.nYears < b.nYears;
    });
    const int nStart = -1;
    struct Step
    {
        size_t nLength;
        int nCost;
        int nPrevious; // -1: from the start
    };
    std::vector<Step> steps(placed.size());
    for (size_t j = 0; j < placed.size(); ++j) {
        Step best = { 0, 0, -1 };
        const int nFirstCost = IntervalCost(slots, nStart, placed[j].nPoint, placed[j].nYears);
        if (nFirstCost >= 0)
            best = { 1, nFirstCost, -1 };
        for (size_t i = 0; i < j; ++i) {
            if (steps[i].nLength == 0)
                continue;
            const int nCost = placed[i].nPoint == placed[j].nPoint
                ? (placed[i].nYears == placed[j].nYears ? 0 : -1)
                : IntervalCost(slots, placed[i].nPoint, placed[j].nPoint, placed[j].nYears - placed[i].nYears);
            if (nCost < 0)
                continue;
            const Step step = { steps[i].nLength + 1, steps[i].nCost + nCost, static_cast<int>(i) };
            if (step.nLength > best.nLength || (step.nLength == best.nLength && step.nCost < best.nCost))
                best = step;
        }
        steps[j] = best;
    }
    int nLast = -1;
    for (size_t j = 0; j < steps.size(); ++j)
        if (steps[j].nLength > 0
            && (nLast < 0 || steps[j].nLength > steps[nLast].nLength
                || (steps[j].nLength == steps[nLast].nLength && steps[j].nCost < steps[nLast].nCost)))
            nLast = static_cast<int>(j);
    if (nLast < 0)
        return;
    candidate.nMatched = steps[nLast].nLength;
    candidate.nCost += steps[nLast].nCost;
    std::vector<int> chain;
    for (int j = nLast; j >= 0; j = steps[j].nPrevious)
        chain.push_back(j);
    std::reverse(chain.begin(), chain.end());
    int nPoint = nStart;
    int nYears = 0;
    for (int j : chain) {
        Allocate(slots, nPoint, placed[j].nPoint, placed[j].nYears - nYears, candidate.counts);
        nPoint = placed[j].nPoint;
        nYears = placed[j].nYears;
    }
}

// The shape's history with no counts, the rows placed on it, and the counts
// that carry the rows' differences.
bool Derive(const HistoryRequest& birth, const std::vector<StatedRow>& rows, const std::vector<size_t>& checked,
            CEngine& engine, Candidate& candidate)
{
    std::vector<HistoryLine> lines;
    if (!engine.Make(MakeRequest(birth, candidate.shape, Counts()), lines))
        return false;
    std::vector<Placed> placed;
    for (size_t nRow : checked) {
        const StatedRow& row = rows[nRow];
        const HistoryLine* pLine = LineOfKind(row, lines, candidate.shape);
        if (!pLine)
            continue;
        const int nOff = MonthsOff(row, *pLine);
        if (nOff % kYearMonths != 0)
            continue;
        placed.push_back({ nRow, PointOf(row.nStage, row.nEvent), nOff / kYearMonths });
    }
    candidate.nCost = ShapeCost(candidate.shape);
    DeriveCounts(MakeSlots(candidate.shape, engine.History()), placed, candidate);
    return true;
}

// ---------------------------------------------------------------------------
// Wording.

CString ShortLevel(int nStage)
{
    // 大学浪人 without 浪人.
    CString strLabel = RETAKE_LABELS[nStage - 1];
    return CString(strLabel.GetString(), strLabel.GetLength() - static_cast<int>(sizeof("浪人") - 1));
}

CString YearsText(int nYears)
{
    CString str;
    str.Format("%d年", nYears);
    return str;
}

CString MonthsText(int nMonths)
{
    CString str;
    if (nMonths % kYearMonths == 0)
        str.Format("%d年", nMonths / kYearMonths);
    else if (nMonths > kYearMonths)
        str.Format("%d年%dか月", nMonths / kYearMonths, nMonths % kYearMonths);
    else
        str.Format("%dか月", nMonths);
    return str;
}

void AddItem(CString& strText, const CString& strItem)
{
    if (!strText.IsEmpty())
        strText += "、";
    strText += strItem;
}

// The explanation as the person says it; bLeaveToo adds that a 留年 may as
// well have been a 休学 of as many months.
CString Describe(const HistoryRequest& request, bool bLeaveToo)
{
    CString strText;
    if (request.nPath != DEFAULT_PATH && request.nFinalLevel + 1 >= STAGE_UNIVERSITY)
        AddItem(strText, PATH_NAMES[request.nPath]);
    // A 5-year course is what 高専 means.
    if (request.nHighSchoolCourse != DEFAULT_HIGH_SCHOOL_COURSE && HIGH_SCHOOL_COURSE_MONTHS[request.nHighSchoolCourse] != kPlainTechnicalCollegeMonths)
        AddItem(strText, CString("高校・高専は") + HIGH_SCHOOL_COURSE_NAMES[request.nHighSchoolCourse]);
    if (request.nVocationalCourse != DEFAULT_VOCATIONAL_COURSE)
        AddItem(strText, CString("専門学校は") + VOCATIONAL_COURSE_NAMES[request.nVocationalCourse]);
    if (request.nUniversityCourse != DEFAULT_UNIVERSITY_COURSE)
        AddItem(strText, CString("大学は") + UNIVERSITY_COURSE_NAMES[request.nUniversityCourse]);
    for (int i = 0; i < OPTION_COUNT; ++i)
        if (request.bOptions[i])
            AddItem(strText, OPTION_LABELS[i]);
    for (int n = 1; n <= STAGE_COUNT; ++n) {
        if (request.nRetakeYears[n - 1] > 0)
            AddItem(strText, RETAKE_LABELS[n - 1] + YearsText(request.nRetakeYears[n - 1]));
        const int nRepeat = request.nRepeatYears[n - 1];
        if (nRepeat > 0) {
            CString strItem = REPEAT_LABELS[n - 1] + YearsText(nRepeat);
            if (bLeaveToo && n >= FIRST_LEAVE_STAGE) {
                CString strLeave;
                strLeave.Format("（または休学%dか月）", nRepeat * kYearMonths);
                strItem += strLeave;
            }
            AddItem(strText, strItem);
        }
        if (n >= FIRST_LEAVE_STAGE && request.nLeaveMonths[n - 1] > 0) {
            CString strItem;
            strItem.Format("%s%dか月", LEAVE_LABELS[n - FIRST_LEAVE_STAGE], request.nLeaveMonths[n - 1]);
            AddItem(strText, strItem);
        }
    }
    if (strText.IsEmpty())
        strText = "浪人・留年・休学なし";
    return strText;
}

// The same request with every 留年 of 高校 and later taken as a 休学 of as
// many months; the same as the request when there is none to take.
HistoryRequest AsLeaves(const HistoryRequest& request)
{
    HistoryRequest leaves = request;
    const int nFinal = request.nFinalLevel + 1;
    const bool bLeft = request.nOutcome >= 2;
    for (int n = FIRST_LEAVE_STAGE; n <= STAGE_COUNT; ++n) {
        const int nMonths = request.nRepeatYears[n - 1] * kYearMonths + leaves.nLeaveMonths[n - 1];
        if (request.nRepeatYears[n - 1] == 0 || nMonths > LEAVE_MONTHS_MAX || (bLeft && n == nFinal))
            continue;
        leaves.nRepeatYears[n - 1] = 0;
        leaves.nLeaveMonths[n - 1] = nMonths;
    }
    return leaves;
}

bool SameRequest(const HistoryRequest& a, const HistoryRequest& b)
{
    return std::equal(a.nRepeatYears, a.nRepeatYears + STAGE_COUNT, b.nRepeatYears)
        && std::equal(a.nLeaveMonths, a.nLeaveMonths + STAGE_COUNT, b.nLeaveMonths);
}

// ---------------------------------------------------------------------------
// The whole check.

bool IsLeaving(int nEvent)
{
    return nEvent == EVENT_GRADUATION || nEvent == EVENT_DROPOUT || nEvent == EVENT_STRUCK_OFF;
}

bool IsEntry(int nEvent)
{
    return nEvent == EVENT_ENTRY || nEvent == EVENT_TRANSFER_ENTRY;
}

// The longest a school lasts after the entry row with no 留年 or 休学: its
// longest course (of 高校 or 高専 where a row names which), at the
// university with the half-year option and less the years a transfer skips,
// at the doctoral course the direct one of four years.
int LongestCourseMonths(const StatedRow& entry, const StatedRow& leaving)
{
    switch (entry.nStage) {
    case STAGE_ELEMENTARY: return 72;
    case STAGE_JUNIOR_HIGH: return 36;
    case STAGE_HIGH_SCHOOL: {
        const bool bHighSchool =
            entry.nSchool == STATED_SCHOOL_HIGH_SCHOOL || leaving.nSchool == STATED_SCHOOL_HIGH_SCHOOL;
        return HIGH_SCHOOL_COURSE_MONTHS[bHighSchool ? 1 : HIGH_SCHOOL_COURSE_COUNT - 1];
    }
    case STAGE_JUNIOR_COLLEGE: return 24;
    case STAGE_VOCATIONAL: return VOCATIONAL_COURSE_MONTHS[VOCATIONAL_COURSE_COUNT - 1];
    case STAGE_UNIVERSITY: {
        const int nSkipped = entry.nEvent == EVENT_TRANSFER_ENTRY ? std::max(entry.nTransferYear, 2) - 1 : 0;
        return *std::max_element(UNIVERSITY_COURSE_MONTHS, UNIVERSITY_COURSE_MONTHS + UNIVERSITY_COURSE_COUNT)
            + kTermMonths - kYearMonths * nSkipped;
    }
    case STAGE_MASTER: return 24;
    default: return 48;
    }
}

class CCheck
{
public:
    CCheck(const HistoryRequest& birth, const std::vector<StatedRow>& rows, CEngine& engine, CheckResult& result)
        : m_birth(birth), m_rows(rows), m_engine(engine), m_result(result)
    {
    }
    void Run();

private:
    void FindDuplicates();
    bool Confirm(const HistoryRequest& request, const Shape& shape, size_t& nMatched,
                 std::vector<HistoryLine>& lines);
    void Explain(const std::vector<Candidate>& candidates);
    void AddExplanation(const HistoryRequest& request, int nCost);
    void AddAlternatives(const Candidate& best);
    void NoteLeaves();
    void NoteMismatches();
    bool NeedsTimeInSchool(const StatedRow& row, const HistoryLine& line) const;
    void FindGaps();

    const HistoryRequest& m_birth;
    const std::vector<StatedRow>& m_rows;
    CEngine& m_engine;
    CheckResult& m_result;
    std::vector<size_t> m_checked; // rows other than duplicates
    Shape m_bestShape;
    size_t m_nBestMatched = 0;
    std::vector<HistoryLine> m_bestLines;
};

void CCheck::FindDuplicates()
{
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const StatedRow& row = m_rows[i];
        bool bRepeated = false;
        for (size_t j : m_checked) {
            const StatedRow& earlier = m_rows[j];
            bRepeated = bRepeated
                || (earlier.nYear == row.nYear && earlier.nMonth == row.nMonth && earlier.nStage == row.nStage
                    && earlier.nEvent == row.nEvent && earlier.nTransferYear == row.nTransferYear);
        }
        if (bRepeated)
            m_result.duplicates.push_back(i);
        else
            m_checked.push_back(i);
    }
}

// Makes the request's history and counts the rows found in it.
bool CCheck::Confirm(const HistoryRequest& request, const Shape& shape, size_t& nMatched,
                     std::vector<HistoryLine>& lines)
{
    if (!m_engine.Make(request, lines))
        return false;
    nMatched = 0;
    for (size_t nRow : m_checked)
        nMatched += Reproduces(m_rows[nRow], lines, shape) ? 1 : 0;
    return true;
}

void CCheck::Run()
{
    FindDuplicates();
    std::vector<StatedRow> checked;
    for (size_t nRow : m_checked)
        checked.push_back(m_rows[nRow]);
    std::vector<Candidate> candidates;
    for (const Shape& shape : MakeShapes(checked)) {
        Candidate candidate;
        candidate.shape = shape;
        if (Derive(m_birth, m_rows, m_checked, m_engine, candidate))
            candidates.push_back(candidate);
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.nMatched != b.nMatched ? a.nMatched > b.nMatched : a.nCost < b.nCost;
    });
    Explain(candidates);
    if (m_result.explanations.empty())
        return;
    NoteMismatches();
    FindGaps();
    m_result.nVerdict = m_result.mismatches.empty() ? CHECK_FITS : CHECK_DOES_NOT_FIT;
}

// An explanation, unless one of the same words is there.
void CCheck::AddExplanation(const HistoryRequest& request, int nCost)
{
    const CString strText = Describe(request, false);
    const bool bNew = std::none_of(m_result.explanations.begin(), m_result.explanations.end(),
                                   [&](const CheckExplanation& e) { return e.strText == strText; });
    if (bNew)
        m_result.explanations.push_back({ request, strText, nCost });
}

// Whether a result (rows matched, cost) is worse than another.
bool Worse(size_t nMatched, int nCost, size_t nOtherMatched, int nOtherCost)
{
    return nMatched < nOtherMatched || (nMatched == nOtherMatched && nCost > nOtherCost);
}

// Confirms the candidates, best first, and keeps those of the best result
// the engine gave.
void CCheck::Explain(const std::vector<Candidate>& candidates)
{
    const Candidate* pBest = nullptr;
    for (const Candidate& candidate : candidates) {
        if (pBest && Worse(candidate.nMatched, candidate.nCost, m_nBestMatched, pBest->nCost))
            break;
        const HistoryRequest request = MakeRequest(m_birth, candidate.shape, candidate.counts);
        std::vector<HistoryLine> lines;
        size_t nMatched = 0;
        if (!Confirm(request, candidate.shape, nMatched, lines))
            continue;
        if (!pBest || Worse(m_nBestMatched, pBest->nCost, nMatched, candidate.nCost)) {
            m_result.explanations.clear();
            pBest = &candidate;
            m_nBestMatched = nMatched;
            m_bestShape = candidate.shape;
            m_bestLines.swap(lines);
        } else if (Worse(nMatched, candidate.nCost, m_nBestMatched, pBest->nCost)) {
            continue;
        }
        AddExplanation(request, candidate.nCost);
    }
    if (!pBest)
        return;
    AddAlternatives(*pBest);
    NoteLeaves();
}

// The years the rows cannot place, put on the other slots that carry them,
// each confirmed by the engine.
void CCheck::AddAlternatives(const Candidate& best)
{
    std::vector<HistoryLine> lines;
    size_t nMatched = 0;
    const int nCost = m_result.explanations.front().nCost;
    for (const Counts::Move& move : best.counts.moves) {
        Counts counts = best.counts;
        Put(move.from, -move.nYears, counts);
        Put(move.to, move.nYears, counts);
        const HistoryRequest request = MakeRequest(m_birth, best.shape, counts);
        if (!Confirm(request, best.shape, nMatched, lines) || nMatched != m_nBestMatched)
            continue;
        AddExplanation(request, nCost);
    }
}

// Adds to each 留年 that it may as well have been a 休学 of as many months,
// where the engine gives the same rows for that.
void CCheck::NoteLeaves()
{
    std::vector<HistoryLine> lines;
    size_t nMatched = 0;
    for (CheckExplanation& explanation : m_result.explanations) {
        const HistoryRequest leaves = AsLeaves(explanation.request);
        if (!SameRequest(leaves, explanation.request) && Confirm(leaves, m_bestShape, nMatched, lines)
            && nMatched == m_nBestMatched)
            explanation.strText = Describe(explanation.request, true);
    }
}

void CCheck::NoteMismatches()
{
    for (size_t nRow : m_checked) {
        const StatedRow& row = m_rows[nRow];
        if (Reproduces(row, m_bestLines, m_bestShape))
            continue;
        CheckMismatch mismatch;
        mismatch.nRow = nRow;
        if (const HistoryLine* pLine = LineOfKind(row, m_bestLines, m_bestShape)) {
            mismatch.bOnPath = true;
            mismatch.nYear = pLine->nYear;
            mismatch.nMonth = pLine->nMonth;
            mismatch.bTimeInSchool = NeedsTimeInSchool(row, *pLine);
        }
        m_result.mismatches.push_back(mismatch);
    }
}

// Whether a graduation row that the nearest history has earlier, by whole
// terms, lies further after the entry into its school (a row the nearest
// history has too) than any course of the school lasts: then only time spent
// there reaches it, a 留年 or a 休学, and no other input.
bool CCheck::NeedsTimeInSchool(const StatedRow& row, const HistoryLine& line) const
{
    const int nTerm = row.nStage >= STAGE_UNIVERSITY ? kTermMonths : kYearMonths;
    const int nOff = MonthsOff(row, line);
    if (row.nEvent != EVENT_GRADUATION || nOff <= 0 || nOff % nTerm != 0)
        return false;
    for (size_t nRow : m_checked) {
        const StatedRow& entry = m_rows[nRow];
        if (entry.nStage != row.nStage || !IsEntry(entry.nEvent) || !Reproduces(entry, m_bestLines, m_bestShape))
            continue;
        const HistoryLine& entryLine = *LineOfKind(entry, m_bestLines, m_bestShape);
        const int nMonths =
            MonthNumber(line.nYear, line.nMonth) + nOff - MonthNumber(entryLine.nYear, entryLine.nMonth) + 1;
        if (nMonths > LongestCourseMonths(entry, row))
            return true;
    }
    return false;
}

void CCheck::FindGaps()
{
    std::vector<size_t> order = m_checked;
    // By date, a row without a month in March; on one date the leaving
    // before the entry.
    const auto key = [&](size_t nRow) {
        const StatedRow& row = m_rows[nRow];
        return std::make_pair(MonthNumber(row.nYear, row.nMonth > 0 ? row.nMonth : 3), IsLeaving(row.nEvent) ? 0 : 1);
    };
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return key(a) < key(b); });
    for (size_t i = 1; i < order.size(); ++i) {
        const StatedRow& leaving = m_rows[order[i - 1]];
        const StatedRow& entry = m_rows[order[i]];
        if (!IsLeaving(leaving.nEvent) || !IsEntry(entry.nEvent))
            continue;
        // A March leaving and an April entry have no time between them.
        const int nMonths = leaving.nMonth > 0 && entry.nMonth > 0
            ? MonthNumber(entry.nYear, entry.nMonth) - MonthNumber(leaving.nYear, leaving.nMonth) - 1
            : (entry.nYear - leaving.nYear - 1) * kYearMonths;
        if (nMonths > 0)
            m_result.gaps.push_back({ order[i - 1], order[i], nMonths });
    }
}

CString DateText(int nYear, int nMonth)
{
    CString str;
    if (nMonth > 0)
        str.Format("%d年%d月", nYear, nMonth);
    else
        str.Format("%d年", nYear);
    return str;
}

} // namespace

CString MismatchLine(const std::vector<StatedRow>& rows, const CheckMismatch& mismatch)
{
    const StatedRow& row = rows[mismatch.nRow];
    if (!mismatch.bOnPath)
        return StatedRowLabel(row) + ": この行に当たる学歴がどの説明にもありません";
    const int nOff = row.nMonth > 0 && mismatch.nMonth > 0
        ? MonthNumber(row.nYear, row.nMonth) - MonthNumber(mismatch.nYear, mismatch.nMonth)
        : (row.nYear - mismatch.nYear) * kYearMonths;
    const LPCSTR pszWhy = mismatch.bTimeInSchool ? "、留年・休学の記載がなければ説明できません" : "";
    return StatedRowLabel(row) + ": 計算では" + DateText(mismatch.nYear, mismatch.nMonth) + "（"
        + MonthsText(std::abs(nOff)) + "の差" + pszWhy + "）";
}

CString GapLine(const std::vector<StatedRow>& rows, const CheckGap& gap)
{
    return StatedRowLabel(rows[gap.nLeaving]) + " から " + StatedRowLabel(rows[gap.nEntry]) + " まで "
        + MonthsText(gap.nMonths);
}

namespace {

void AppendLine(std::string& strOut, const CString& strLine, LPCSTR pszNewline)
{
    strOut += strLine.GetString();
    strOut += pszNewline;
}

CString QuotedIfNeeded(const CString& strValue)
{
    const std::string s = strValue.GetString();
    return s.find_first_of("() ;") == std::string::npos ? strValue : CString("\"") + strValue + "\"";
}

} // namespace

int CheckStatedRows(const HistoryRequest& birth, const std::vector<StatedRow>& rows, CHistoryData& history,
                    CheckResult& result)
{
    result = CheckResult();
    if (rows.empty())
        return result.nVerdict = CHECK_NO_ROWS;
    if (rows.size() > CHECK_MAX_ROWS)
        return result.nVerdict = CHECK_TOO_MANY_ROWS;
    for (const StatedRow& row : rows)
        if (row.nStage < STAGE_ELEMENTARY || row.nStage > STAGE_COUNT)
            return result.nVerdict = CHECK_NO_ROWS;
    CEngine engine(history, result.nEngineCalls);
    CCheck(birth, rows, engine, result).Run();
    if (result.explanations.empty())
        result.nVerdict = CHECK_DOES_NOT_FIT;
    return result.nVerdict;
}

LPCSTR CheckVerdictWord(int nVerdict)
{
    return nVerdict == CHECK_FITS ? "一致" : "不一致";
}

std::vector<std::pair<CString, CString>> ExplanationKeys(const HistoryRequest& request)
{
    std::vector<std::pair<CString, CString>> keys;
    keys.push_back({ "final", LEVEL_NAMES[request.nFinalLevel] });
    keys.push_back({ "outcome", OUTCOME_NAMES[request.nOutcome] });
    const int* pCounts[] = { request.nRetakeYears, request.nRepeatYears, request.nLeaveMonths };
    const LPCSTR pszCountKeys[] = { "retake", "repeat", "leave" };
    for (int k = 0; k < 3; ++k) {
        CString strValue;
        for (int n = 1; n <= STAGE_COUNT; ++n)
            if (pCounts[k][n - 1] > 0) {
                CString strItem;
                strItem.Format("%s=%d", ShortLevel(n).GetString(), pCounts[k][n - 1]);
                strValue += (strValue.IsEmpty() ? "" : ";") + strItem;
            }
        if (!strValue.IsEmpty())
            keys.push_back({ pszCountKeys[k], strValue });
    }
    if (request.nHighSchoolCourse != DEFAULT_HIGH_SCHOOL_COURSE)
        keys.push_back({ "high-school", HIGH_SCHOOL_COURSE_NAMES[request.nHighSchoolCourse] });
    if (request.nVocationalCourse != DEFAULT_VOCATIONAL_COURSE)
        keys.push_back({ "vocational", VOCATIONAL_COURSE_NAMES[request.nVocationalCourse] });
    if (request.nUniversityCourse != DEFAULT_UNIVERSITY_COURSE)
        keys.push_back({ "university", UNIVERSITY_COURSE_NAMES[request.nUniversityCourse] });
    if (request.nPath != DEFAULT_PATH)
        keys.push_back({ "path", PATH_NAMES[request.nPath] });
    CString strOptions;
    for (int i = 0; i < OPTION_COUNT; ++i)
        if (request.bOptions[i])
            strOptions += (strOptions.IsEmpty() ? "" : ";") + CString(OPTION_LABELS[i]);
    if (!strOptions.IsEmpty())
        keys.push_back({ "option", strOptions });
    return keys;
}

CString ExplanationOptions(const HistoryRequest& request)
{
    CString strOptions;
    for (const auto& [strKey, strValue] : ExplanationKeys(request)) {
        // A list of values is one option per value.
        std::string strRest = strValue.GetString();
        for (size_t nEnd; !strRest.empty(); strRest = nEnd == std::string::npos ? "" : strRest.substr(nEnd + 1)) {
            nEnd = strRest.find(';');
            const CString strOne = strRest.substr(0, nEnd).c_str();
            strOptions += (strOptions.IsEmpty() ? "--" : " --") + strKey + " " + QuotedIfNeeded(strOne);
        }
    }
    return strOptions;
}

CString CheckRefusal(const CheckResult& result)
{
    CString strRefusal;
    if (result.nVerdict == CHECK_NO_ROWS)
        strRefusal = "照合する行がありません";
    else if (result.nVerdict == CHECK_TOO_MANY_ROWS)
        strRefusal.Format("行が多すぎます（%d行まで）", static_cast<int>(CHECK_MAX_ROWS));
    else if (result.explanations.empty())
        strRefusal = "どの説明でも行を再現できません";
    return strRefusal;
}

CheckLines CheckResultLines(const std::vector<StatedRow>& rows, const CheckResult& result)
{
    CheckLines lines;
    for (const CheckMismatch& mismatch : result.mismatches)
        lines.mismatches.push_back(MismatchLine(rows, mismatch));
    for (const CheckGap& gap : result.gaps)
        lines.gaps.push_back(GapLine(rows, gap));
    for (size_t nRow : result.duplicates)
        lines.duplicates.push_back(StatedRowLabel(rows[nRow]));
    return lines;
}

void AppendCheckText(const std::vector<StatedRow>& rows, const CheckResult& result, LPCSTR pszNewline,
                     std::string& strOut)
{
    const CString strRefusal = CheckRefusal(result);
    if (!strRefusal.IsEmpty()) {
        AppendLine(strOut, CString("不一致: ") + strRefusal, pszNewline);
        return;
    }
    const CheckExplanation& first = result.explanations.front();
    if (result.nVerdict == CHECK_FITS) {
        AppendLine(strOut, CString("一致: ") + first.strText, pszNewline);
        for (size_t i = 1; i < result.explanations.size(); ++i)
            AppendLine(strOut, CString("または: ") + result.explanations[i].strText, pszNewline);
    } else {
        for (const CheckMismatch& mismatch : result.mismatches)
            AppendLine(strOut, CString("不一致: ") + MismatchLine(rows, mismatch), pszNewline);
        AppendLine(strOut, CString("最も近い説明: ") + first.strText, pszNewline);
    }
    AppendLine(strOut, CString("入力: ") + ExplanationOptions(first.request), pszNewline);
    for (const CheckGap& gap : result.gaps)
        AppendLine(strOut, CString("空白期間: ") + GapLine(rows, gap), pszNewline);
    for (size_t nRow : result.duplicates)
        AppendLine(strOut, CString("重複: ") + StatedRowLabel(rows[nRow]), pszNewline);
}
