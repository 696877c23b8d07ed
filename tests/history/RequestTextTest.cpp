// Texts as a command line or a sheet gives them, checked and turned into a
// request.
#include "RequestText.h"

#include <gtest/gtest.h>

namespace {

// One text and the date it should give. The year is kept as written in its era: 昭和55年 has nEra 1
// and nYear 55, not 1980. Era 0 is the Western calendar, 1 昭和, 2 平成 and 3 令和.
struct BirthCase
{
    LPCSTR pszText;
    int nEra; // -1: refused
    int nYear;
    int nMonth;
    int nDay;
};

// Leap days are judged by the Western year: S55 is 1925 + 55 = 1980 and has a 29 February, R4 is
// 2018 + 4 = 2022 and has none. Both separators of a date must be the same, and a month or day has
// at most two digits. 大正 dates come back converted, so T10 is 1911 + 10 = 1921 with era 0.
const BirthCase kBirthCases[] = {
    { "1980-01-01", 0, 1980, 1, 1 },
    { "1980/1/1", 0, 1980, 1, 1 },
    { "1980年1月1日", 0, 1980, 1, 1 },
    { "西暦1980年12月31日", 0, 1980, 12, 31 },
    { "昭和55年1月1日", 1, 55, 1, 1 },
    { "平成元年5月1日", 2, 1, 5, 1 },
    { "令和元年5月1日", 3, 1, 5, 1 },
    { "S55.1.1", 1, 55, 1, 1 },
    { "s55.1.1", 1, 55, 1, 1 },
    { "H1.5.1", 2, 1, 5, 1 },
    { "h1.5.1", 2, 1, 5, 1 },
    { "R1.5.1", 3, 1, 5, 1 },
    { "r元.5.1", 3, 1, 5, 1 },
    { "  2000-02-29 ", 0, 2000, 2, 29 },   // surrounding spaces; a leap day
    { "　1980/1/1　", 0, 1980, 1, 1 },      // full-width spaces, as a sheet's cells carry them
    { "S55.2.29", 1, 55, 2, 29 },          // 1980 is a leap year, era year 55 would not be
    { "R4.2.29", -1, 0, 0, 0 },            // 2022 is none, era year 4 would be
    { "１９８０－０１－０１", 0, 1980, 1, 1 }, // full-width dashes are separators as well
    { "１９８０-０１-０１", 0, 1980, 1, 1 },   // full-width digits are
    { "平成12年2月29日", 2, 12, 2, 29 },      // 2000
    { "昭和70年1月1日", 1, 70, 1, 1 },        // past the era's end, as the window takes it
    { "1980-02-30", -1, 0, 0, 0 },
    { "1980-13-01", -1, 0, 0, 0 },
    { "1980-00-10", -1, 0, 0, 0 },
    { "1980-01-00", -1, 0, 0, 0 },
    { "1900-02-29", -1, 0, 0, 0 },
    { "令和3年2月29日", -1, 0, 0, 0 },
    { "平成0年1月1日", -1, 0, 0, 0 },
    { "0000-01-01", -1, 0, 0, 0 },
    { "12345-1-1", -1, 0, 0, 0 },
    { "1980-001-01", -1, 0, 0, 0 },
    { "1980-01/01", -1, 0, 0, 0 },
    { "1980-01-01x", -1, 0, 0, 0 },
    { "T10.1.1", 0, 1921, 1, 1 },   // 大正 is not on the era list: a Western year
    { "大正10年1月1日", 0, 1921, 1, 1 },
    { "S55/1/1", 1, 55, 1, 1 },
    { "昭和55年1月1", -1, 0, 0, 0 },
    { "西暦元年1月1日", -1, 0, 0, 0 },
    { "", -1, 0, 0, 0 },
    { "abc", -1, 0, 0, 0 },
};

// Dates as sheets hold them, and why those that cannot be are refused.
TEST(BirthDateTest, SheetFormsSerialsAndOldEras)
{
    // Serial numbers count from 1 for 1 January 1900 and include a 29 February 1900 that did not
    // exist. So 59 is 28 February, 60 is refused and 61 is 1 March. Eight digits are read as year,
    // month and day instead, and 1980 alone is refused as a bare year. A time of midnight is
    // dropped, any other time here is refused.
    const struct
    {
        LPCSTR pszText;
        int nEra; // -1: refused with pszReason
        int nYear;
        int nMonth;
        int nDay;
        // Compared on refused rows even when it is empty: for "0" or "1980-4/1" the parser must
        // refuse and leave the reason empty.
        LPCSTR pszReason;
    } cases[] = {
        { "29312", 0, 1980, 4, 1, "" },                 // a serial number: what an era-formatted cell exports
        { "61", 0, 1900, 3, 1, "" },                     // after the 29 February 1900 that never was
        { "59", 0, 1900, 2, 28, "" },
        { "1", 0, 1900, 1, 1, "" },
        { "60", -1, 0, 0, 0, "表計算ソフトの日付の番号60は1900年2月29日で、実在しない日です" },
        { "0", -1, 0, 0, 0, "" },
        { "1980", -1, 0, 0, 0, "年だけでは日付になりません" },
        { "19800401", 0, 1980, 4, 1, "" },
        { "1980/04/01 0:00:00", 0, 1980, 4, 1, "" },
        { "1980/4/1 0:00", 0, 1980, 4, 1, "" },
        { "1980/4/1 9:30", -1, 0, 0, 0, "" },
        { "'1980/4/1", 0, 1980, 4, 1, "" },
        { "1980.4.1", 0, 1980, 4, 1, "" },
        { "１９８０／４／１", 0, 1980, 4, 1, "" },
        { "1980-4/1", -1, 0, 0, 0, "" },
        { "H2/12/3", 2, 2, 12, 3, "" },
        { "S55-4-1", 1, 55, 4, 1, "" },
        { "Ｓ55.4.1", 1, 55, 4, 1, "" },
        { "ｈ２．１２．３", 2, 2, 12, 3, "" },
        { "昭55年4月1日", 1, 55, 4, 1, "" },
        { "平2.12.3", 2, 2, 12, 3, "" },
        { "令元/5/1", 3, 1, 5, 1, "" },
        { "昭和55年4月1日生", 1, 55, 4, 1, "" },
        { "大正15年12月24日", 0, 1926, 12, 24, "" },
        { "T15.12.25", 0, 1926, 12, 25, "" },
        { "大正15年12月26日", -1, 0, 0, 0, "大正は1912年7月30日から1926年12月25日までです" },
        { "T1.7.30", 0, 1912, 7, 30, "" },
        { "大元.7.29", -1, 0, 0, 0, "大正は1912年7月30日から1926年12月25日までです" },
        { "M45.7.29", 0, 1912, 7, 29, "" },
        { "明治45年7月30日", -1, 0, 0, 0, "明治は1912年7月29日までです" },
        { "明治6年1月1日", 0, 1873, 1, 1, "" },
        { "明5.12.31", -1, 0, 0, 0, "明治6年1月1日(1873年1月1日)より前は旧暦の日付なので、西暦に直せません" },
        { "80/4/1", -1, 0, 0, 0, "西暦は4桁で書いてください" },
        { "80年4月1日", -1, 0, 0, 0, "西暦は4桁で書いてください" },
        { "980-4-1", -1, 0, 0, 0, "西暦は4桁で書いてください" },
    };
    for (const auto& c : cases) {
        // A new request for each row, so that values left by an earlier date cannot make a later
        // row pass.
        HistoryRequest request;
        CString strReason;
        const bool bRead = ParseBirthDate(c.pszText, request, &strReason);
        EXPECT_EQ(bRead, c.nEra >= 0) << c.pszText;
        // The parts are compared only when the row expects a date and the parser gave one; after a
        // refusal they mean nothing.
        if (bRead && c.nEra >= 0) {
            EXPECT_EQ(request.nEra, c.nEra) << c.pszText;
            EXPECT_EQ(request.nBirthYear, c.nYear) << c.pszText;
            EXPECT_EQ(request.nBirthMonth, c.nMonth) << c.pszText;
            EXPECT_EQ(request.nBirthDay, c.nDay) << c.pszText;
        } else {
            // A row that should have been read but was refused also gets here. Its pszReason is
            // empty, so the failure shows the parser's reason.
            EXPECT_STREQ(strReason, c.pszReason) << c.pszText;
        }
    }
}

// Walks kBirthCases without asking for a reason: the third argument of ParseBirthDate may be left
// out.
TEST(BirthDateTest, FormsAndImpossibleDays)
{
    for (const BirthCase& c : kBirthCases) {
        HistoryRequest request;
        const bool bRead = ParseBirthDate(c.pszText, request);
        EXPECT_EQ(bRead, c.nEra >= 0) << c.pszText;
        if (bRead && c.nEra >= 0) {
            EXPECT_EQ(request.nEra, c.nEra) << c.pszText;
            EXPECT_EQ(request.nBirthYear, c.nYear) << c.pszText;
            EXPECT_EQ(request.nBirthMonth, c.nMonth) << c.pszText;
            EXPECT_EQ(request.nBirthDay, c.nDay) << c.pszText;
        }
    }
}

// Full-width digits, leading zeros and surrounding spaces are taken. A sign, a decimal point,
// trailing letters or an empty text are refused, not read up to the first bad character: "12abc"
// is not 12.
TEST(CountTest, WholeNumbersFromZeroTo99)
{
    const struct
    {
        LPCSTR pszText;
        int nCount; // -1: refused
    } cases[] = {
        { "0", 0 },   { "7", 7 },      { "99", 99 },  { "05", 5 },    { "１２", 12 }, { " 3 ", 3 },
        { "100", -1 }, { "12abc", -1 }, { "-1", -1 }, { "+1", -1 },   { "1.5", -1 },  { "", -1 },
    };
    for (const auto& c : cases) {
        // No row expects -7, so a parser that returned true without storing a number would be
        // caught.
        int nCount = -7;
        EXPECT_EQ(ParseCount(c.pszText, nCount), c.nCount >= 0) << c.pszText;
        if (c.nCount >= 0) {
            EXPECT_EQ(nCount, c.nCount) << c.pszText;
        }
    }
}

// The same reading as for counts, with 120 as the upper limit. 120 and 121 stand on both sides of
// it, and "007" shows that leading zeros do not change the value.
TEST(CountTest, LeaveMonthsFromZeroTo120)
{
    const struct
    {
        LPCSTR pszText;
        int nMonths; // -1: refused
    } cases[] = {
        { "0", 0 },     { "6", 6 },     { "120", 120 }, { "007", 7 },  { "１２０", 120 }, { " 13 ", 13 },
        { "121", -1 },  { "999", -1 },  { "1000", -1 }, { "-6", -1 }, { "6か月", -1 },   { "", -1 },
    };
    for (const auto& c : cases) {
        // Again a start value that no row expects.
        int nMonths = -7;
        EXPECT_EQ(ParseLeaveMonths(c.pszText, nMonths), c.nMonths >= 0) << c.pszText;
        if (c.nMonths >= 0) {
            EXPECT_EQ(nMonths, c.nMonths) << c.pszText;
        }
    }
}

// FindLevel returns a stage number counted from 1 and keeps 0 for an unknown text, while
// LEVEL_NAMES counts from 0. Hence the i + 1 below, and the STAGE_ constants minus 1 wherever a
// request's arrays or nFinalLevel are used.
TEST(LevelTest, ListTextsShortFormsAndTechnicalCollege)
{
    for (int i = 0; i < LEVEL_COUNT; ++i)
        EXPECT_EQ(FindLevel(LEVEL_NAMES[i]), i + 1) << LEVEL_NAMES[i];
    // 高専 shares the stage of 高校. 大学院 gives 0 because it could be 修士 or 博士.
    const struct
    {
        LPCSTR pszText;
        int nStage;
    } cases[] = {
        { "小学", STAGE_ELEMENTARY }, { "中学", STAGE_JUNIOR_HIGH }, { "高校", STAGE_HIGH_SCHOOL },
        { "高専", STAGE_HIGH_SCHOOL }, { "短大", STAGE_JUNIOR_COLLEGE }, { "専門", STAGE_VOCATIONAL },
        { "大学", STAGE_UNIVERSITY }, { "修士", STAGE_MASTER },          { "博士", STAGE_DOCTOR },
        { "大学院", 0 },              { "", 0 },                          { "浪人", 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindLevel(c.pszText), c.nStage) << c.pszText;
}

// Holds the input texts and the day that BuildRequest fills in. GoogleTest makes a new object for
// each test, so changes do not leak between tests, but within one test they stay until they are
// overwritten.
class BuildRequestTest : public ::testing::Test
{
protected:
    // The birth date is the one text that must be present. With it set, a test needs to fill in
    // only what it is about.
    BuildRequestTest() { m_texts.birth = { "--birth", "1980-01-01" }; }

    // Builds, expecting success.
    HistoryRequest Build()
    {
        HistoryRequest request;
        CString strError;
        // EXPECT_TRUE does not stop the test, so after an unexpected refusal the request is still
        // returned. The streamed error says what was refused.
        EXPECT_TRUE(BuildRequest(m_texts, request, m_today, strError)) << strError.GetString();
        return request;
    }

    // Builds, expecting the message.
    void ExpectError(LPCSTR pszError)
    {
        HistoryRequest request;
        CString strError;
        EXPECT_FALSE(BuildRequest(m_texts, request, m_today, strError));
        // The whole message is compared, so a change of wording, or of the names listed as
        // choices, has to be made here too.
        EXPECT_STREQ(strError, pszError);
    }

    RequestTexts m_texts;
    // Written by BuildRequest when a text for today is given. It is not reset between two builds
    // in one test.
    CalendarDay m_today;
};

TEST_F(BuildRequestTest, EmptyValuesAreTheWindowsDefaults)
{
    const HistoryRequest request = Build();
    // The expected values come from a newly made HistoryRequest, so the test follows the struct's
    // defaults and does not repeat them as numbers.
    const HistoryRequest defaults;
    EXPECT_EQ(request.nFinalLevel, defaults.nFinalLevel);
    EXPECT_EQ(request.nOutcome, defaults.nOutcome);
    EXPECT_EQ(request.nHighSchoolCourse, defaults.nHighSchoolCourse);
    EXPECT_EQ(request.nVocationalCourse, defaults.nVocationalCourse);
    EXPECT_EQ(request.nUniversityCourse, defaults.nUniversityCourse);
    EXPECT_EQ(request.nPath, defaults.nPath);
    EXPECT_FALSE(request.bShowAge);
    for (int i = 0; i < STAGE_COUNT; ++i)
        EXPECT_EQ(request.nRetakeYears[i] + request.nRepeatYears[i], 0);
    for (BOOL bOption : request.bOptions)
        EXPECT_FALSE(bOption);
    // With no text for today the year stays 0; BuildRequest does not put in the current date
    // itself.
    EXPECT_EQ(m_today.nYear, 0);
}

// Pointers to members pair each text of RequestTexts with the index it must set in HistoryRequest,
// so one loop covers all six lists.
TEST_F(BuildRequestTest, EveryListTextSelectsItsIndex)
{
    const struct
    {
        NamedText RequestTexts::*pText;
        int HistoryRequest::*pIndex;
        const LPCSTR* pNames;
        int nCount;
    } lists[] = {
        { &RequestTexts::outcome, &HistoryRequest::nOutcome, OUTCOME_NAMES, OUTCOME_COUNT },
        { &RequestTexts::highSchoolCourse, &HistoryRequest::nHighSchoolCourse, HIGH_SCHOOL_COURSE_NAMES,
          HIGH_SCHOOL_COURSE_COUNT },
        { &RequestTexts::vocationalCourse, &HistoryRequest::nVocationalCourse, VOCATIONAL_COURSE_NAMES,
          VOCATIONAL_COURSE_COUNT },
        { &RequestTexts::universityCourse, &HistoryRequest::nUniversityCourse, UNIVERSITY_COURSE_NAMES,
          UNIVERSITY_COURSE_COUNT },
        { &RequestTexts::path, &HistoryRequest::nPath, PATH_NAMES, PATH_COUNT },
        { &RequestTexts::finalLevel, &HistoryRequest::nFinalLevel, LEVEL_NAMES, LEVEL_COUNT },
    };
    for (const auto& list : lists) {
        for (int i = 0; i < list.nCount; ++i) {
            // Clears the choice made for the previous list, which could otherwise clash with the
            // next one. This empties the birth date as well, so it is set again.
            m_texts = RequestTexts();
            m_texts.birth = { "--birth", "1980-01-01" };
            (m_texts.*list.pText) = { "--x", list.pNames[i] };
            // The index is the position in the name array, counted from 0, also for the final
            // level.
            EXPECT_EQ(Build().*list.pIndex, i) << list.pNames[i];
        }
    }
}

// The office's shorthand: each form its one final level and outcome; what
// stays ambiguous is refused with the choices.
TEST_F(BuildRequestTest, ShorthandOfFinalLevelsAndOutcomes)
{
    // nLevel counts from 0, so 大学 is 5 although STAGE_UNIVERSITY is 6. Outcomes are 0 for 入学 and 1
    // for 卒業, then eight years of 中退 from 2 and eight of 除籍 from 10: "2年中退" is 3, "1年目除籍" is 10.
    // An outcome contained in the level, as in 大卒, may be repeated by the outcome text but not
    // contradicted.
    const struct
    {
        LPCSTR pszLevel;
        LPCSTR pszOutcome;
        int nLevel; // -1: refused with pszError
        int nOutcome;
        LPCSTR pszError;
    } cases[] = {
        { "大卒", "", 5, 1, nullptr },          { "高卒", "", 2, 1, nullptr },
        { "中卒", "", 1, 1, nullptr },          { "短大卒", "", 3, 1, nullptr },
        { "専門卒", "", 4, 1, nullptr },        { "高専卒", "", 2, 1, nullptr },
        { "大学卒業", "", 5, 1, nullptr },      { "修士修了", "", 6, 1, nullptr },
        { "博士修了", "", 7, 1, nullptr },      { "博士(工学)", "", 7, 1, nullptr },
        { "博士（工学）", "入学", 7, 0, nullptr }, { "修士課程修了", "", 6, 1, nullptr },
        { "大学院修士課程", "", 6, 1, nullptr }, { "大学卒業見込み", "", 5, 1, nullptr },
        { "大学", "修了", 5, 1, nullptr },      { "修士", "修了", 6, 1, nullptr },
        { "大学", "卒", 5, 1, nullptr },        { "大学", "卒業見込み", 5, 1, nullptr },
        { "大学", "在学中", 5, 0, nullptr },    { "大学", "2年中退", 5, 3, nullptr },
        { "大学", "3年次中退", 5, 4, nullptr }, { "大学", "1年目除籍", 5, 10, nullptr },
        { "大卒", "卒業", 5, 1, nullptr },
        { "大学院卒", "", -1, 0, "--final「大学院卒」: 修士か博士かを書いてください" },
        { "大学院", "", -1, 0, "--final「大学院」: 修士か博士かを書いてください" },
        { "大学", "中退", -1, 0,
          "--outcome「中退」: 何年目かを書いてください(1年目に中退 … 8年目に中退、1年目に除籍 … 8年目に除籍)" },
        { "大学中退", "", -1, 0,
          "--final「大学中退」: 何年目かを書いてください(1年目に中退 … 8年目に中退、1年目に除籍 … 8年目に除籍)" },
        { "大卒", "入学", -1, 0, "--final「大卒」と--outcome「入学」が食い違っています" },
        { "幼稚園", "", -1, 0,
          "--final「幼稚園」: 学歴の一覧にありません。使える値: 小学校、中学校、高校 …(すべては kesvar-cli --list 最終学歴)" },
    };
    for (const auto& c : cases) {
        // Both texts are replaced for each row, an empty outcome included, so the row before has
        // no say.
        m_texts.finalLevel = { "--final", c.pszLevel };
        m_texts.outcome = { "--outcome", c.pszOutcome };
        if (c.nLevel < 0) {
            ExpectError(c.pszError);
            continue;
        }
        const HistoryRequest request = Build();
        EXPECT_EQ(request.nFinalLevel, c.nLevel) << c.pszLevel;
        EXPECT_EQ(request.nOutcome, c.nOutcome) << c.pszLevel << c.pszOutcome;
    }
    // 高専卒 is the 5-year technical college, as 高専 is.
    m_texts.finalLevel = { "--final", "高専卒" };
    // With no outcome text, 高専卒 alone has to supply both the outcome and the course.
    m_texts.outcome = {};
    EXPECT_EQ(Build().nHighSchoolCourse, 2);
}

// Courses with full-width brackets, without their brackets, or in a short
// form that names one course only.
TEST_F(BuildRequestTest, CoursesAsOfficesWriteThem)
{
    // A short form counts when it fits one entry only. "夜間" is found in 5年制(夜間) alone, but "放送"
    // fits both 6ヶ月制(放送) and 1年制(放送) and is refused. Full-width brackets match plain ones, and
    // 6か月制 matches 6ヶ月制.
    const struct
    {
        NamedText RequestTexts::*pText;
        LPCSTR pszValue;
        int nIndex; // -1: refused with pszError
        LPCSTR pszError;
    } cases[] = {
        { &RequestTexts::universityCourse, "6年制（医学部）", 2, nullptr },
        { &RequestTexts::universityCourse, "医学部", 2, nullptr },
        { &RequestTexts::universityCourse, "6年制", 2, nullptr },
        { &RequestTexts::universityCourse, "夜間", 1, nullptr },
        { &RequestTexts::universityCourse, "6か月制", 3, nullptr },
        { &RequestTexts::highSchoolCourse, "定時制", 1, nullptr },
        { &RequestTexts::highSchoolCourse, "4年制（夜間、通信）", 1, nullptr },
        { &RequestTexts::highSchoolCourse, "4年制", 1, nullptr },
        { &RequestTexts::highSchoolCourse, "専攻科", 3, nullptr },
        { &RequestTexts::universityCourse, "放送", -1,
          "大学は「放送」: 一覧にありません。使える値: 4年制、5年制(夜間)、6年制(医学部)、6ヶ月制(放送)、1年制(放送)" },
        { &RequestTexts::vocationalCourse, "5年制", -1,
          "専門学校は「5年制」: 一覧にありません。使える値: 1年制、2年制、3年制、4年制" },
    };
    for (const auto& c : cases) {
        m_texts = RequestTexts();
        m_texts.birth = { "--birth", "1980-01-01" };
        // The name is chosen to suit the list because the error message starts with it.
        m_texts.*c.pText = { c.pText == &RequestTexts::universityCourse ? "大学は"
                             : c.pText == &RequestTexts::highSchoolCourse ? "高校・高専は"
                                                                          : "専門学校は",
                             c.pszValue };
        if (c.nIndex < 0) {
            ExpectError(c.pszError);
            continue;
        }
        const HistoryRequest request = Build();
        // Two lists are enough here: the row for 専門学校 is a refusal and has already left through
        // the continue.
        const int nIndex = c.pText == &RequestTexts::universityCourse ? request.nUniversityCourse
                                                                     : request.nHighSchoolCourse;
        EXPECT_EQ(nIndex, c.nIndex) << c.pszValue;
    }
}

TEST_F(BuildRequestTest, PathByIndex)
{
    for (int i = 0; i < PATH_COUNT; ++i) {
        // One digit and its NUL. This works while PATH_COUNT is at most 10; the message below
        // shows it to be 8.
        char szIndex[2] = { static_cast<char>('0' + i), '\0' };
        m_texts.path = { "--path", szIndex };
        EXPECT_EQ(Build().nPath, i);
    }
    // One past the last index, the smallest number that must be refused.
    m_texts.path = { "--path", "8" };
    ExpectError("--path「8」: 番号は 0 から 7 までです");
}

TEST_F(BuildRequestTest, CheckBoxesByLabelAndByValue)
{
    for (int i = 0; i < OPTION_COUNT; ++i) {
        // With FLAG_BY_LABEL the box is named by the value, as after --option. Otherwise the
        // second member gives the box itself and the value says whether it is ticked.
        m_texts.flags = { { "--option", FLAG_BY_LABEL, OPTION_LABELS[i] } };
        const HistoryRequest request = Build();
        // Looks at all the boxes, so a label that ticked a second one as well would fail.
        for (int k = 0; k < OPTION_COUNT; ++k)
            EXPECT_EQ(request.bOptions[k], k == i ? TRUE : FALSE) << OPTION_LABELS[i];
    }
    m_texts.flags = { { "--ages", FLAG_SHOW_AGE, "1" } };
    EXPECT_TRUE(Build().bShowAge);

    // A sheet's column: ticked by 1 or ○, not by 0 or nothing; a later value wins.
    const struct
    {
        LPCSTR pszValue;
        BOOL bTicked;
    } values[] = { { "1", TRUE },     { "○", TRUE },     { "〇", TRUE },  { "TRUE", TRUE }, { "true", TRUE },
                   { "1　", TRUE },   { "0", FALSE },     { "", FALSE },   { "FALSE", FALSE }, { "False", FALSE },
                   { "　", FALSE } };
    for (const auto& value : values) {
        // The first entry ticks box 3 and the second gives it the column's value. The rows with 0,
        // FALSE or a blank therefore show that a later entry can also clear a box.
        m_texts.flags = { { "--option", FLAG_BY_LABEL, OPTION_LABELS[3] }, { OPTION_LABELS[3], 3, value.pszValue } };
        EXPECT_EQ(Build().bOptions[3], value.bTicked) << value.pszValue;
    }
    // A value that is neither a tick nor a blank is refused with the permitted ones, not taken as
    // ticked.
    m_texts.flags = { { SHOW_AGE_LABEL, FLAG_SHOW_AGE, "2" } };
    ExpectError("年齢を表示する「2」: 1、0、○、TRUE、FALSE または空欄で指定します");
    m_texts.flags = { { "--option", FLAG_BY_LABEL, "秋季入学" } };
    ExpectError("--option「秋季入学」: チェックボックスの一覧にありません。使える値: 小学校で上級学年に編入した、"
                "中学校で上級学年に編入した、高校最終学年を飛び越えて大学へ …(すべては kesvar-cli --list option)");
}

TEST_F(BuildRequestTest, CountsByLevelOrByColumn)
{
    // A 0 as second member means that the text itself names the level, as in "大学=2". A stage there
    // means that the column has fixed the level and the text is only the number.
    m_texts.counts[COUNT_RETAKE] = { { "--retake", 0, "大学=2" }, { "高校浪人", STAGE_HIGH_SCHOOL, "1" } };
    m_texts.counts[COUNT_REPEAT] = { { "--repeat", 0, "高専=3" }, { "--repeat", 0, "修士=1" },
                                     { "修士留年", STAGE_MASTER, "" } };
    // Retakes and repeats are kept apart, each in an array indexed by the stage minus 1. 高専=3
    // lands at 高校, whose stage it shares.
    const HistoryRequest request = Build();
    EXPECT_EQ(request.nRetakeYears[STAGE_UNIVERSITY - 1], 2);
    EXPECT_EQ(request.nRetakeYears[STAGE_HIGH_SCHOOL - 1], 1);
    EXPECT_EQ(request.nRepeatYears[STAGE_HIGH_SCHOOL - 1], 3);
    EXPECT_EQ(request.nRepeatYears[STAGE_MASTER - 1], 0); // the empty cell came last

    // The assignment replaces the whole list, so each refusal below comes from its own single
    // entry.
    m_texts.counts[COUNT_REPEAT] = { { "--repeat", 0, "大学=12abc" } };
    ExpectError("--repeat「大学=12abc」: 0 から 99 までの整数ではありません");
    m_texts.counts[COUNT_REPEAT] = { { "大学留年", STAGE_UNIVERSITY, "-1" } };
    ExpectError("大学留年「-1」: 0 から 99 までの整数ではありません");
    // 大学院 does not name one level, so the complaint is about the form of the text and not about
    // the number.
    m_texts.counts[COUNT_REPEAT] = { { "--repeat", 0, "大学院=1" } };
    ExpectError("--repeat「大学院=1」: 「学歴=年数」(例: 大学=1)ではありません");
}

TEST_F(BuildRequestTest, LeaveMonthsByLevelOrByColumn)
{
    // 修士 is given twice on purpose: first 4 months, then an empty cell, which sets it back to 0.
    m_texts.counts[COUNT_LEAVE] = { { "--leave", 0, "大学=6" }, { "--leave", 0, "高専=13" },
                                    { "博士休学", STAGE_DOCTOR, "120" }, { "--leave", 0, "修士=4" },
                                    { "修士休学", STAGE_MASTER, "" } };
    const HistoryRequest request = Build();
    // Indexed by stage minus 1: 高専=13 goes to 高校 at index 2, 大学=6 to index 5 and 博士 to index 7.
    const int expected[STAGE_COUNT] = { 0, 0, 13, 0, 0, 6, 0, 120 }; // the empty cell came last at 修士
    for (int n = 1; n <= STAGE_COUNT; ++n)
        EXPECT_EQ(request.nLeaveMonths[n - 1], expected[n - 1]) << n;
    // The leave for 大学 must not show up among its repeated years.
    EXPECT_EQ(request.nRepeatYears[STAGE_UNIVERSITY - 1], 0);

    // Leave is taken from 高校 to 博士 only. 中学 and 小学校 are known levels, yet they get the same
    // message as a text without "=", while a bad number gets the one with the range.
    const struct
    {
        CountText count;
        LPCSTR pszError;
    } errors[] = {
        { { "--leave", 0, "大学=121" }, "--leave「大学=121」: 0 から 120 までの整数ではありません" },
        { { "大学休学", STAGE_UNIVERSITY, "半年" }, "大学休学「半年」: 0 から 120 までの整数ではありません" },
        { { "--leave", 0, "中学=6" }, "--leave「中学=6」: 「学歴=月数」(高校から博士まで。例: 大学=6)ではありません" },
        { { "--leave", 0, "小学校=6" },
          "--leave「小学校=6」: 「学歴=月数」(高校から博士まで。例: 大学=6)ではありません" },
        { { "--leave", 0, "6" }, "--leave「6」: 「学歴=月数」(高校から博士まで。例: 大学=6)ではありません" },
    };
    for (const auto& error : errors) {
        m_texts.counts[COUNT_LEAVE] = { error.count };
        ExpectError(error.pszError);
    }
}

TEST_F(BuildRequestTest, ErrorsNameTheOptionAndTheValue)
{
    m_texts.birth = { "生年月日", "1980-02-30" };
    ExpectError("生年月日「1980-02-30」: 正しい日付ではありません(例: 1980-01-01、1980/1/1、昭和55年1月1日、S55.1.1)");
    // A text of spaces only counts as missing, so the message has no value to quote.
    m_texts.birth = { "--birth", " " };
    ExpectError("--birth: 生年月日がありません");
    // Each part starts by putting right the text that failed before, so that the next message
    // comes from the new fault.
    m_texts.birth = { "--birth", "1980-01-01" };
    m_texts.finalLevel = { "--final", "大学院" };
    ExpectError("--final「大学院」: 修士か博士かを書いてください");
    m_texts.finalLevel = {};
    m_texts.outcome = { "状態", "中退" };
    ExpectError("状態「中退」: 何年目かを書いてください(1年目に中退 … 8年目に中退、1年目に除籍 … 8年目に除籍)");
    // A cell is its whole bytes: what follows a NUL is not cut off.
    m_texts.outcome = { "状態", CString("卒業\0x", 6) };
    ExpectError("状態「卒業」: 一覧にありません。使える値: 入学、卒業、1年目に中退 …(すべては kesvar-cli --list 状態)");
    m_texts.outcome = {};
    // 2026 is not a leap year. The message gives its own example and does not mention the era
    // forms offered for birth dates.
    m_texts.today = { "--today", "2026-02-29" };
    ExpectError("--today「2026-02-29」: 正しい日付ではありません(例: 2026-12-15)");
}

// BuildRequest is stricter than ParseBirthDate: the parser takes 昭和70年1月1日, but here S70.1.1 is
// refused because 昭和 ended in 1989.
TEST_F(BuildRequestTest, BirthDatesOutsideTheirEraOrTheKnownDaysAreNamedWithTheReason)
{
    // A fixed day keeps the rows about the future independent of the clock. The day itself is
    // still taken as a birth date, the day after is not.
    m_texts.today = { "--today", "2026-12-15" };
    const char kShowa[] = "昭和は1926年12月25日から1989年1月7日までです";
    const char kHeisei[] = "平成は1989年1月8日から2019年4月30日までです";
    // Most rows stand in pairs on both sides of a limit: S64.1.7 is taken and S64.1.8 refused,
    // H31.4.30 taken and H31.5.1 refused. R4.2.29 lies within 令和 but is no day at all, so it gets
    // the general message and not one about the era.
    const struct
    {
        LPCSTR pszBirth;
        LPCSTR pszReason; // null: taken
    } cases[] = {
        { "S70.1.1", kShowa },
        { "昭和1年1月1日", kShowa },
        { "S1.12.24", kShowa },
        { "S1.12.25", nullptr },
        { "S64.1.7", nullptr },
        { "S64.1.8", kShowa },
        { "平成元年1月7日", kHeisei },
        { "H1.1.8", nullptr },
        { "H31.4.30", nullptr },
        { "H31.5.1", kHeisei },
        { "H35.1.1", kHeisei },
        { "R1.1.1", "令和は2019年5月1日からです" },
        { "R1.5.1", nullptr },
        { "1867-12-31", "1868年1月1日より前の日付です" },
        { "1868-01-01", nullptr },
        { "2026-12-15", nullptr },
        { "2026-12-16", "今日より後の日付です" },
        { "2080/1/1", "今日より後の日付です" },
        { "R4.2.29", "正しい日付ではありません(例: 1980-01-01、1980/1/1、昭和55年1月1日、S55.1.1)" },
    };
    for (const auto& c : cases) {
        m_texts.birth = { "生年月日", c.pszBirth };
        HistoryRequest request;
        CString strError;
        EXPECT_EQ(BuildRequest(m_texts, request, m_today, strError), c.pszReason == nullptr) << c.pszBirth;
        if (c.pszReason) {
            // Starting with a CString makes each + join texts; two plain char pointers cannot be
            // added.
            EXPECT_EQ(strError, CString("生年月日「") + c.pszBirth + "」: " + c.pszReason);
        }
    }
}

TEST_F(BuildRequestTest, TechnicalCollegeAsFinalLevelIsItsFiveYearCourse)
{
    // The indexes are looked up by name, so the test does not depend on the order of the course
    // list.
    const int nFiveYears = FindChoice(HIGH_SCHOOL_COURSE_NAMES, HIGH_SCHOOL_COURSE_COUNT, "5年制(高専)");
    const int nSevenYears = FindChoice(HIGH_SCHOOL_COURSE_NAMES, HIGH_SCHOOL_COURSE_COUNT, "7年制(高専+専攻科)");
    // 高専 by itself selects the five-year course, even with a full-width space after it. An
    // explicit course is kept if it is one of the 高専 courses and refused if not. 高校 and the list's
    // own 高校/高専 leave the default course alone.
    const struct
    {
        LPCSTR pszFinal;
        LPCSTR pszCourse;
        int nCourse; // -1: refused
    } cases[] = {
        { "高専", "", nFiveYears },
        { "高専　", "", nFiveYears },
        { "高専", "7年制(高専+専攻科)", nSevenYears },
        { "高専", "5年制(高専)", nFiveYears },
        { "高校", "", DEFAULT_HIGH_SCHOOL_COURSE },
        { "高校/高専", "", DEFAULT_HIGH_SCHOOL_COURSE },
        { "高専", "3年制", -1 },
        { "高専", "4年制(夜間、通信)", -1 },
    };
    for (const auto& c : cases) {
        m_texts.finalLevel = { "--final", c.pszFinal };
        m_texts.highSchoolCourse = { "高校・高専は", c.pszCourse };
        HistoryRequest request;
        CString strError;
        const bool bBuilt = BuildRequest(m_texts, request, m_today, strError);
        EXPECT_EQ(bBuilt, c.nCourse >= 0) << c.pszFinal << c.pszCourse;
        if (bBuilt) {
            EXPECT_EQ(request.nHighSchoolCourse, c.nCourse) << c.pszFinal << c.pszCourse;
            // There is no final level of its own for 高専; it is the entry of 高校, told apart by the
            // course.
            EXPECT_EQ(request.nFinalLevel, STAGE_HIGH_SCHOOL - 1);
        } else {
            // Both refused rows have 高専 as the level, so only the course varies in the message. It
            // names both texts because either could be the wrong one.
            EXPECT_EQ(strError, CString("--final「高専」と高校・高専は「") + c.pszCourse + "」が食い違っています");
        }
    }
}

TEST_F(BuildRequestTest, TodayIsADay)
{
    m_texts.today = { "--today", "2026-12-15" };
    // The request is not needed here: the call is made for the day it stores in m_today.
    Build();
    EXPECT_EQ(m_today.nYear, 2026);
    EXPECT_EQ(m_today.nMonth, 12);
    EXPECT_EQ(m_today.nDay, 15);
}

} // namespace
