// The check from stated rows back to inputs: what each kind of explanation
// reads as, and round trips over random requests, whose rows must always be
// explained by a request whose history has them.
#include "Calculation.h"
#include "Check.h"
#include "FixedToday.h"
#include "HistoryLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>

namespace {

// Goes from stated rows to requests and back again: ReadStatedRow makes rows from text,
// CheckStatedRows looks for requests that explain them, and each request found is calculated
// forward to see that its history holds the rows. Tables pin the wording of explanations and
// mismatches, and seeded random requests cover combinations no table lists. The tests that check
// rows hold a FixedToday throughout, because Calculate refuses births after today. They also watch
// nEngineCalls, so that the search stays within its bound.
HistoryRequest Birth(int nYear, int nMonth, int nDay)
{
    HistoryRequest birth;
    birth.nBirthYear = nYear;
    birth.nBirthMonth = nMonth;
    birth.nBirthDay = nDay;
    return birth;
}

// A text that cannot be read fails the test but still adds a row, so the rows keep the same
// indexes as the texts.
std::vector<StatedRow> Rows(const std::vector<std::string>& texts)
{
    std::vector<StatedRow> rows;
    for (const std::string& text : texts) {
        StatedRow row;
        EXPECT_TRUE(ReadStatedRow(text.c_str(), row)) << text;
        rows.push_back(row);
    }
    return rows;
}

// Whether the lines hold the row, by their records, and by their words
// where the row names more: a transfer's year (大学3年編入), 高校 or 高専.
bool LinesHave(const std::vector<HistoryLine>& lines, const StatedRow& row)
{
    for (const HistoryLine& line : lines) {
        const std::string strEvent = line.strEvent.GetString();
        // The allowance goes one way: a row stating a graduation is also met by a completion line
        // (修了), while for other events the two kinds must be equal.
        const bool bEvent = line.nEvent == row.nEvent
            || (row.nEvent == EVENT_GRADUATION && line.nEvent == EVENT_COMPLETION);
        // A month of 0 on either side means none is given, and then the year alone decides: "2001
        // 大学中退" is met by a dropout line of 2001 whatever its month.
        const bool bMonth = row.nMonth == 0 || line.nMonth == 0 || row.nMonth == line.nMonth;
        const bool bTransferYear = row.nTransferYear == 0
            || strEvent.find(std::to_string(row.nTransferYear) + "年編入") != std::string::npos;
        // rfind with position 0 tests only the start of the words. A high school row needs a line
        // beginning with 高校, and a technical college row needs one that does not, so both 高専 and
        // 高等教育課程 pass for it.
        const bool bSchool = row.nSchool == STATED_SCHOOL_ANY
            || (row.nSchool == STATED_SCHOOL_HIGH_SCHOOL) == (strEvent.rfind("高校", 0) == 0);
        // One single line has to meet all the conditions; a year from one line and a month from
        // another do not add up to a match.
        if (line.nStage == row.nStage && bEvent && line.nYear == row.nYear && bMonth && bTransferYear && bSchool)
            return true;
    }
    return false;
}

// Calculates with a history of its own, so nothing of an earlier calculation can help a row to
// match. A request that Calculate refuses has no rows at all.
bool HistoryHas(const HistoryRequest& request, const StatedRow& row)
{
    CHistoryData history;
    CalculationResult result;
    return Calculate(request, history, result) && LinesHave(result.lines, row);
}

void ExpectReproduced(const CheckResult& result, const std::vector<StatedRow>& rows, const std::string& strCase)
{
    // The ASSERT leaves only this helper, not the calling test, so a caller that goes on to use
    // the first explanation has to check for it again. Below, the explanations that are merely as
    // simple as the first must give every row too.
    ASSERT_FALSE(result.explanations.empty()) << strCase;
    for (const CheckExplanation& explanation : result.explanations)
        for (const StatedRow& row : rows)
            EXPECT_TRUE(HistoryHas(explanation.request, row))
                << strCase << ": " << explanation.strText.GetString() << " / " << row.strText.GetString();
}

std::string Text(const std::vector<StatedRow>& rows, const CheckResult& result)
{
    std::string strOut;
    AppendCheckText(rows, result, "\n", strOut);
    return strOut;
}

// A row said to need a 留年 or 休学 at its school: the nearest request with
// that much more time there has it, and without any such time no course,
// half-year term, path or direct doctoral course puts it that far after an
// entry row of the school the nearest request has.
void ExpectOnlyTimeInSchoolReaches(const CheckResult& result, const std::vector<StatedRow>& rows,
                                   const CheckMismatch& mismatch, const std::string& strCase)
{
    // nRow is an index into the rows as they were handed to CheckStatedRows, so the caller must
    // pass the same vector in the same order.
    const StatedRow& row = rows[mismatch.nRow];
    const int nStage = row.nStage;
    // Mismatches are measured against the first explanation, so there must be one here.
    const HistoryRequest& nearest = result.explanations.front().request;
    // The distance in months when both sides have a month: 2008-9 against 2004-9 gives 4 * 12 + 0
    // = 48. If either month is missing, only whole years can be compared.
    const int nOff = row.nMonth > 0 && mismatch.nMonth > 0
        ? (row.nYear - mismatch.nYear) * 12 + row.nMonth - mismatch.nMonth
        : (row.nYear - mismatch.nYear) * 12;
    HistoryRequest longer = nearest;
    // Whole years go in as 留年, anything else as months of 休学: 48 months become 4 repeated years,
    // 18 months become 18 months of leave. The amount is added, since the nearest request may
    // already have time there. Stages count from 1 and the arrays from 0.
    if (nOff % 12 == 0)
        longer.nRepeatYears[nStage - 1] += nOff / 12;
    else
        longer.nLeaveMonths[nStage - 1] += nOff;
    EXPECT_TRUE(HistoryHas(longer, row)) << strCase;

    // Keeps only the entry rows of this school that the nearest request really gives; a stated
    // entry it misses says nothing about how long the school lasted.
    std::vector<StatedRow> entries;
    for (const StatedRow& entry : rows)
        if (entry.nStage == nStage && (entry.nEvent == EVENT_ENTRY || entry.nEvent == EVENT_TRANSFER_ENTRY)
            && HistoryHas(nearest, entry))
            entries.push_back(entry);
    // Without an entry row the search below would compare nothing and pass, although the claim is
    // about time since the entry.
    ASSERT_FALSE(entries.empty()) << strCase;
    // Only this school loses its 留年 and 休学. Time spent at other schools stays, so that the dates
    // leading up to it are those of the nearest request.
    HistoryRequest plain = nearest;
    plain.nRepeatYears[nStage - 1] = 0;
    plain.nLeaveMonths[nStage - 1] = 0;
    // One history serves all the variants, so each Calculate has to start over from its own
    // request.
    CHistoryData history;
    // One counter runs through every triple of courses, like a number with three digits: the high
    // school course changes fastest, then the vocational course, then the university course. The
    // remainder and the two divisions below take the digits apart again.
    for (int nCourses = 0; nCourses < HIGH_SCHOOL_COURSE_COUNT * VOCATIONAL_COURSE_COUNT * UNIVERSITY_COURSE_COUNT;
         ++nCourses)
        for (int nPath = 0; nPath < PATH_COUNT; ++nPath)
            for (int nOptions = 0; nOptions < 4; ++nOptions) {
                HistoryRequest variant = plain;
                variant.nHighSchoolCourse = nCourses % HIGH_SCHOOL_COURSE_COUNT;
                variant.nVocationalCourse = nCourses / HIGH_SCHOOL_COURSE_COUNT % VOCATIONAL_COURSE_COUNT;
                variant.nUniversityCourse = nCourses / HIGH_SCHOOL_COURSE_COUNT / VOCATIONAL_COURSE_COUNT;
                variant.nPath = nPath;
                // Bit 0 is the half-year term and bit 1 the direct doctoral course, so nOptions 2
                // means direct without the half year. With nOptions below 4, the shift leaves 0 or
                // 1.
                variant.bOptions[OPTION_UNIVERSITY_HALF_YEAR] = nOptions & 1;
                variant.bOptions[OPTION_DOCTOR_DIRECT] = nOptions >> 1;
                CalculationResult calculation;
                // A variant that is refused, or does not give the row, cannot speak against the
                // claim.
                if (!Calculate(variant, history, calculation) || !LinesHave(calculation.lines, row))
                    continue;
                // If one variant gave both the row and one of the entries, a plain choice of
                // course would explain the distance, and the statement that only 留年 or 休学 can
                // would be false.
                for (const StatedRow& entry : entries)
                    EXPECT_FALSE(LinesHave(calculation.lines, entry))
                        << strCase << ": " << ExplanationOptions(variant).GetString();
            }
}

} // namespace

TEST(StatedRowsTest, ReadsShortFormalAndTabbedForms)
{
    // Era years are added to the year before the era began: 平成18 is 1988 + 18 = 2006, 昭和64 is 1925
    // + 64 = 1989 and 令和元 is 2018 + 1 = 2019.
    const struct
    {
        const char* pszText;
        // A month or transfer year of 0 means the text states none. What a text leaves open has a
        // fixed reading: 大学院 without a course is the master's course, 大学院博士 without an event is an
        // entry, and 卒業見込み counts as a graduation.
        int nYear, nMonth, nStage, nEvent, nTransferYear, nSchool;
    } cases[] = {
        { "2006-3 大学卒業", 2006, 3, STAGE_UNIVERSITY, EVENT_GRADUATION, 0, STATED_SCHOOL_ANY },
        { "2006年3月　○○大学　経済学部　卒業", 2006, 3, STAGE_UNIVERSITY, EVENT_GRADUATION, 0, STATED_SCHOOL_ANY },
        { "平成18\t3\t○○大学　経済学部　卒業見込み", 2006, 3, STAGE_UNIVERSITY, EVENT_GRADUATION, 0, STATED_SCHOOL_ANY },
        { "令和元\t\t○○大学　中途退学", 2019, 0, STAGE_UNIVERSITY, EVENT_DROPOUT, 0, STATED_SCHOOL_ANY },
        { "H1/4 東京都立○○高等学校　入学", 1989, 4, STAGE_HIGH_SCHOOL, EVENT_ENTRY, 0, STATED_SCHOOL_HIGH_SCHOOL },
        { "昭和64年1月 ○○中学校 卒業", 1989, 1, STAGE_JUNIOR_HIGH, EVENT_GRADUATION, 0, STATED_SCHOOL_ANY },
        { "2000/4 ○○大学 工学部 3年次編入学", 2000, 4, STAGE_UNIVERSITY, EVENT_TRANSFER_ENTRY, 3, STATED_SCHOOL_ANY },
        { "西暦 2000年(平成 12年) 4月　大学3年編入", 2000, 4, STAGE_UNIVERSITY, EVENT_TRANSFER_ENTRY, 3,
          STATED_SCHOOL_ANY },
        { "1998年3月 ○○工業高等専門学校 卒業", 1998, 3, STAGE_HIGH_SCHOOL, EVENT_GRADUATION, 0,
          STATED_SCHOOL_TECHNICAL_COLLEGE },
        { "1998 3 高等教育課程修了", 1998, 3, STAGE_HIGH_SCHOOL, EVENT_UPPER_SECONDARY, 0,
          STATED_SCHOOL_TECHNICAL_COLLEGE },
        { "2004年4月 ○○大学大学院 修士課程 入学", 2004, 4, STAGE_MASTER, EVENT_ENTRY, 0, STATED_SCHOOL_ANY },
        { "2004-4 大学院入学", 2004, 4, STAGE_MASTER, EVENT_ENTRY, 0, STATED_SCHOOL_ANY },
        { "2006-4 ○○大学大学院 博士課程 進学", 2006, 4, STAGE_DOCTOR, EVENT_ENTRY, 0, STATED_SCHOOL_ANY },
        { "2006-4 大学院博士", 2006, 4, STAGE_DOCTOR, EVENT_ENTRY, 0, STATED_SCHOOL_ANY },
        { "2009-3 大学院博士課程 単位取得満期退学", 2009, 3, STAGE_DOCTOR, EVENT_DROPOUT, 0, STATED_SCHOOL_ANY },
        { "2000-3 ○○短期大学 卒業", 2000, 3, STAGE_JUNIOR_COLLEGE, EVENT_GRADUATION, 0, STATED_SCHOOL_ANY },
        { "２０００年３月 ○○専門学校 除籍", 2000, 3, STAGE_VOCATIONAL, EVENT_STRUCK_OFF, 0, STATED_SCHOOL_ANY },
        { "2001 大学中退", 2001, 0, STAGE_UNIVERSITY, EVENT_DROPOUT, 0, STATED_SCHOOL_ANY },
    };
    for (const auto& c : cases) {
        StatedRow row;
        ASSERT_TRUE(ReadStatedRow(c.pszText, row)) << c.pszText;
        EXPECT_EQ(row.nYear, c.nYear) << c.pszText;
        EXPECT_EQ(row.nMonth, c.nMonth) << c.pszText;
        EXPECT_EQ(row.nStage, c.nStage) << c.pszText;
        EXPECT_EQ(row.nEvent, c.nEvent) << c.pszText;
        EXPECT_EQ(row.nTransferYear, c.nTransferYear) << c.pszText;
        EXPECT_EQ(row.nSchool, c.nSchool) << c.pszText;
    }
    // Each lacks something a row needs or has it out of range: no text, a heading, no date, month
    // 13, no school, and a two-digit year without an era.
    for (const char* pszText : { "", "学歴", "大学卒業", "2006-13 大学卒業", "2006-3 卒業", "06-3 大学卒業" }) {
        StatedRow row;
        EXPECT_FALSE(ReadStatedRow(pszText, row)) << pszText;
    }
}

TEST(StatedRowsTest, ReadsLinesSkippingTheHeadingAndKeepingWhatItCannotRead)
{
    std::vector<StatedRow> rows;
    std::vector<CString> unread;
    // Mixes CR LF with a bare LF and has a blank line. Neither the blank line nor the heading 学歴
    // may turn up among the unread lines; 職歴なし must, since the user is told about it.
    ReadStatedRows("\t\t学歴\r\n平成10\t3\t○○高等学校　卒業\r\n\r\n職歴なし\n2002-3 大学卒業", rows, unread);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].nYear, 1998);
    EXPECT_EQ(rows[1].nStage, STAGE_UNIVERSITY);
    ASSERT_EQ(unread.size(), 1u);
    EXPECT_EQ(unread[0], "職歴なし");
    EXPECT_EQ(SkippedLineText(unread[0]), "学歴の行として読めないので飛ばしました: 職歴なし");
}

TEST(CheckTest, EachKindOfExplanationReadsAsAPersonSaysIt)
{
    FixedToday today(2026, 12, 15);
    // For a birth on 1980-01-01 the plain course leaves high school in 1998-3 and spends 1998-4 to
    // 2002-3 at university, and most cases are easiest to read as a departure from that. Entering
    // in 1999-4 instead is one year late, hence 大学浪人1年.
    const struct
    {
        std::vector<std::string> rows;
        std::vector<std::string> explanations; // the simplest, then those as simple
    } cases[] = {
        { { "1998-3 高校卒業", "1998-4 大学入学", "2002-3 大学卒業" }, { "浪人・留年・休学なし" } },
        { { "1998-3 高校卒業", "1999-4 大学入学", "2003-3 大学卒業" }, { "大学浪人1年" } },
        // Only the university's rows: the year is spent just before them, not at 小学校.
        { { "1999-4 大学入学", "2003-3 大学卒業" },
          { "大学浪人1年", "小学浪人1年", "小学留年1年", "中学浪人1年",
            "中学留年1年", "高校浪人1年", "高校留年1年（または休学12か月）" } },
        { { "1992-3 小学校卒業", "1993-4 中学校入学" }, { "中学浪人1年" } },
        { { "1995-3 中学校卒業", "1996-4 高校入学" }, { "高校浪人1年" } },
        { { "1998-3 高校卒業", "1999-4 短大入学" }, { "短大浪人1年" } },
        { { "1998-3 高校卒業", "2000-4 専門学校入学" }, { "専門浪人2年" } },
        { { "1995-4 高校入学", "1999-3 高校卒業" },
          { "高校留年1年（または休学12か月）", "高校・高専は4年制(夜間、通信)" } },
        { { "1998-3 高校卒業", "1999-4 大学入学", "2004-3 大学卒業" },
          { "大学浪人1年、大学留年1年（または休学12か月）", "大学は5年制(夜間)、大学浪人1年" } },
        { { "1998-3 高校卒業", "2003-3 大学卒業" }, { "大学留年1年（または休学12か月）", "大学浪人1年", "大学は5年制(夜間)" } },
        { { "1998-4 大学入学", "2002-9 大学卒業" }, { "大学は半年留年した", "大学休学6か月" } },
        { { "1998-10 大学入学", "2002-9 大学卒業" }, { "大学は秋季入学" } },
        { { "1998-3 高校卒業", "2002-9 大学卒業" },
          { "大学は秋季入学", "大学は半年留年した", "大学休学6か月" } },
        { { "1998-4 大学入学", "2002-3 大学卒業", "2002-10 大学院入学", "2004-9 大学院修士修了" },
          { "大学院は秋季入学" } },
        { { "1998-4 大学入学", "2002-3 大学卒業", "2002-4 大学院入学", "2004-9 大学院修士修了" },
          { "修士休学6か月" } },
        { { "1998-4 短大入学", "2000-3 短大卒業", "2000-4 大学3年次編入学", "2002-3 大学卒業" },
          { "短大から大学3年次へ編入" } },
        { { "1998-4 短大入学", "2000-3 短大卒業", "2000-4 大学2年次編入学", "2003-3 大学卒業" },
          { "短大から大学2年次へ編入" } },
        { { "1998-4 短大入学", "2000-3 短大卒業", "2000-4 大学入学", "2004-3 大学卒業" },
          { "編入せず短大から大学へ進学" } },
        { { "1995-4 高専入学", "2000-3 高専卒業", "2000-4 大学3年次編入学", "2002-3 大学卒業" },
          { "高専から大学3年次へ編入" } },
        { { "1995-4 高専入学", "2000-3 高専卒業", "2000-4 大学2年次編入学", "2003-3 大学卒業" },
          { "高専から大学2年次へ編入" } },
        // A broadcast course shorter than the years a transfer skips stays
        // half a year; a 休学 first makes up the difference.
        { { "2000-4 大学2年次編入学", "2000-9 大学卒業" }, { "短大から大学2年次へ編入、大学は1年制(放送)" } },
        { { "1998-4 短大入学", "2000-3 短大卒業", "2000-4 大学2年次編入学", "2001-3 大学卒業" },
          { "短大から大学2年次へ編入、大学は1年制(放送)、大学休学12か月" } },
        { { "1995-4 高専入学", "2000-3 高専卒業", "2000-10 大学2年次編入学", "2001-9 大学卒業" },
          { "高専から大学2年次へ編入、大学は1年制(放送)、大学は秋季入学、大学休学12か月" } },
        { { "1998-4 専門学校入学", "2000-3 専門学校卒業", "2000-4 大学入学" }, { "専門学校から大学へ進学" } },
        { { "1995-4 高専入学", "2002-3 高専卒業", "2002-4 大学院入学" },
          { "高専専攻科から大学院へ進学、高校・高専は7年制(高専+専攻科)" } },
        { { "2002-4 大学院入学", "2004-3 大学院修士修了", "2007-3 大学院博士修了" }, { "浪人・留年・休学なし" } },
        { { "2002-4 大学院入学", "2004-3 大学院修士修了", "2008-3 大学院博士修了" },
          { "博士留年1年（または休学12か月）", "博士浪人1年" } },
        { { "2002-3 大学卒業", "2006-3 大学院博士修了" }, { "大学院がいきなり博士課程で4年制" } },
        { { "2002-4 大学院入学", "2003-3 大学院修士修了" }, { "修士課程1年短縮" } },
        { { "1998-3 高校卒業", "2001-3 大学卒業", "2001-4 大学院入学" }, { "大学最終学年を飛び越えて大学院へ" } },
        { { "1995-4 高校入学", "1997-3 高校卒業" }, { "高校最終学年を飛び越えて大学へ" } },
        { { "1986-4 小学校入学", "1991-3 小学校卒業" }, { "小学校で上級学年に編入した" } },
        { { "1998-4 大学入学", "2000 大学中退" }, { "浪人・留年・休学なし" } },
        { { "1995-4 高専入学", "1998-3 高等教育課程修了", "1999 高専中退" }, { "浪人・留年・休学なし" } },
    };
    for (const auto& c : cases) {
        const std::vector<StatedRow> rows = Rows(c.rows);
        CHistoryData history;
        CheckResult result;
        const std::string strCase = c.explanations.front();
        EXPECT_EQ(CheckStatedRows(Birth(1980, 1, 1), rows, history, result), CHECK_FITS)
            << strCase << "\n" << Text(rows, result);
        ExpectReproduced(result, rows, strCase);
        std::vector<std::string> texts;
        for (const CheckExplanation& explanation : result.explanations)
            texts.push_back(explanation.strText.GetString());
        // Explanations that are equally simple have no order the test relies on, so both lists are
        // sorted before the comparison. As these are lists and not sets, an explanation given
        // twice fails as well. Which one comes first is checked separately below.
        std::sort(texts.begin(), texts.end());
        std::vector<std::string> expected = c.explanations;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(texts, expected) << Text(rows, result);
        ASSERT_FALSE(result.explanations.empty());
        EXPECT_EQ(result.explanations[0].strText.GetString(), c.explanations[0]) << Text(rows, result);
        EXPECT_LE(result.nEngineCalls, CHECK_MAX_ENGINE_CALLS);
    }
}

namespace {

// Random requests of every kind the front ends make.
class CRandomRequests
{
public:
    explicit CRandomRequests(unsigned nSeed) : m_random(nSeed) {}

    // Both ends are included, and nFrom must not exceed nTo. mt19937 gives the same numbers
    // everywhere for a seed, but uniform_int_distribution may map them differently in another
    // standard library, so a run number names the same case only with the same library.
    int Pick(int nFrom, int nTo) { return std::uniform_int_distribution<int>(nFrom, nTo)(m_random); }

    // Most choices lean towards the plain value, so that unusual ones meet in small numbers. Some
    // combinations are still refused by Calculate, and the callers skip those. The order of the
    // draws matters: one draw more or less changes every request after it.
    HistoryRequest Next()
    {
        HistoryRequest request;
        request.nBirthYear = Pick(1910, 2015);
        request.nBirthMonth = Pick(1, 12);
        // Stopping at 28 keeps the date possible in every month, February included.
        request.nBirthDay = Pick(1, 28);
        request.nFinalLevel = Pick(0, LEVEL_COUNT - 1);
        // One draw in five takes any outcome at random; the other four keep outcome 1.
        request.nOutcome = Pick(0, 4) == 0 ? Pick(0, OUTCOME_COUNT - 1) : 1;
        request.nHighSchoolCourse = Pick(0, 3) == 0 ? Pick(0, HIGH_SCHOOL_COURSE_COUNT - 1) : 0;
        request.nVocationalCourse = Pick(0, VOCATIONAL_COURSE_COUNT - 1);
        request.nUniversityCourse = Pick(0, 3) == 0 ? Pick(0, UNIVERSITY_COURSE_COUNT - 1) : 0;
        request.nPath = Pick(0, 2) == 0 ? Pick(0, PATH_COUNT - 1) : 0;
        for (int n = 1; n <= STAGE_COUNT; ++n) {
            request.nRetakeYears[n - 1] = Pick(0, 5) == 0 ? Pick(1, 2) : 0;
            request.nRepeatYears[n - 1] = Pick(0, 5) == 0 ? Pick(1, 2) : 0;
            // Stages before FIRST_LEAVE_STAGE get no leave. From there on, one in eight gets 1 to
            // 24 months, so lengths that are no whole term or year occur too.
            if (n >= FIRST_LEAVE_STAGE && Pick(0, 7) == 0)
                request.nLeaveMonths[n - 1] = Pick(1, 24);
        }
        for (BOOL& bOption : request.bOptions)
            bOption = Pick(0, 7) == 0;
        return request;
    }

    // The request's lines as rows, in one of the forms a person writes.
    StatedRow Row(const HistoryLine& line)
    {
        char szText[160];
        switch (Pick(0, 2)) {
        // A line without a month is written as the year with 年, because "%d-%d" would state a
        // month 0.
        case 0:
            if (line.nMonth > 0)
                std::snprintf(szText, sizeof szText, "%d-%d %s", line.nYear, line.nMonth, line.strEvent.GetString());
            else
                std::snprintf(szText, sizeof szText, "%d年 %s", line.nYear, line.strEvent.GetString());
            break;
        case 1: {
            std::string strLine;
            HistoryLines::AppendLine(line, strLine);
            std::snprintf(szText, sizeof szText, "%s", strLine.c_str());
            break;
        }
        // The three columns of a form, separated by tabs. A missing month leaves its column empty
        // but keeps the tab, so the event stays in the third.
        default: {
            std::string strEra;
            HistoryLines::AppendEraYear(line, strEra);
            // The string made by to_string lives until the call has ended, so its c_str() can be
            // used as an argument.
            std::snprintf(szText, sizeof szText, "%s\t%s\t%s", strEra.c_str(),
                          line.nMonth > 0 ? std::to_string(line.nMonth).c_str() : "", line.strEvent.GetString());
            break;
        }
        }
        StatedRow row;
        EXPECT_TRUE(ReadStatedRow(szText, row)) << szText;
        return row;
    }

    std::vector<StatedRow> Rows(const std::vector<HistoryLine>& lines, bool bSubset)
    {
        std::vector<StatedRow> rows;
        for (const HistoryLine& line : lines)
            if (!bSubset || Pick(0, 1) == 0)
                rows.push_back(Row(line));
        // Each line was kept with a chance of one half, so a subset may come out with no rows or
        // one. This fills it up to two, or to the number of lines if that is smaller. It may draw
        // a line that is already there, so duplicates occur.
        while (bSubset && rows.size() < 2 && rows.size() < lines.size())
            rows.push_back(Row(lines[Pick(0, static_cast<int>(lines.size()) - 1)]));
        // A person may state rows in any order, and the check has to manage without the order of
        // the history.
        std::shuffle(rows.begin(), rows.end(), m_random);
        return rows;
    }

    // One row a month or a year away.
    size_t Move(std::vector<StatedRow>& rows)
    {
        // rows must not be empty, or the range drawn from would end before it starts. Only the
        // year and month change below; strText keeps the words the row was read from.
        const size_t nRow = static_cast<size_t>(Pick(0, static_cast<int>(rows.size()) - 1));
        StatedRow& row = rows[nRow];
        const int nStep = Pick(0, 1) == 0 ? -1 : 1;
        if (row.nMonth > 0 && Pick(0, 1) == 0) {
            // Year and month become one count of months, so that a step carries over the year:
            // 2002-1 moved back is 2002 * 12 + 0 - 1 = 24023, which gives year 2001 and remainder
            // 11, December.
            const int nMonth = row.nYear * 12 + row.nMonth - 1 + nStep;
            row.nYear = nMonth / 12;
            row.nMonth = nMonth % 12 + 1;
        } else {
            row.nYear += nStep;
        }
        // The index holds only as long as the caller does not reorder the rows afterwards.
        return nRow;
    }

    std::mt19937& Random() { return m_random; }

private:
    std::mt19937 m_random;
};

// Puts the drawn request, the rows made from it and the check's answer side by side, so a failed
// random run can be followed without repeating it.
std::string Describe(const HistoryRequest& request, const std::vector<StatedRow>& rows, const CheckResult& result)
{
    std::string strOut = std::string("request: ") + ExplanationOptions(request).GetString() + "\nrows:\n";
    for (const StatedRow& row : rows)
        strOut += std::string("  ") + StatedRowLabel(row).GetString() + "\n";
    return strOut + Text(rows, result);
}

} // namespace

TEST(CheckTest, RandomHistoriesAreExplainedByRequestsThatReproduceThem)
{
    FixedToday today(2026, 12, 15);
    CRandomRequests random(20261215);
    CHistoryData history;
    int nChecked = 0;
    // Stops at the first failing run, since one fault could otherwise be reported thousands of
    // times.
    for (int nRun = 0; nRun < 5000 && !HasFailure(); ++nRun) {
        const HistoryRequest request = random.Next();
        CalculationResult calculation;
        if (!Calculate(request, history, calculation))
            continue;
        // Even runs state the whole history, odd runs a subset, which leaves the search more room
        // for other explanations.
        const std::vector<StatedRow> rows = random.Rows(calculation.lines, nRun % 2 == 1);
        CheckResult result;
        // Only the birth date is handed over. Everything else about the request has to be found
        // again from the rows, and may be found differently as long as the rows come out.
        CheckStatedRows(Birth(request.nBirthYear, request.nBirthMonth, request.nBirthDay), rows, history, result);
        EXPECT_EQ(result.nVerdict, CHECK_FITS) << "run " << nRun << "\n" << Describe(request, rows, result);
        ExpectReproduced(result, rows, "run " + std::to_string(nRun));
        EXPECT_LE(result.nEngineCalls, CHECK_MAX_ENGINE_CALLS);
        ++nChecked;
    }
    // Refused requests are skipped without a word, so this keeps the test from passing with hardly
    // anything checked: more than half of the 5000 runs must count.
    EXPECT_GT(nChecked, 2500);
}

// Where the random requests seldom go: a transfer into every university
// course, broadcast ones too, with 休学 and 留年 there.
TEST(CheckTest, TransfersWithLeaveAreExplainedByRequestsThatReproduceThem)
{
    FixedToday today(2026, 12, 15);
    CHistoryData history;
    const int transferPaths[] = { 1, 2, 4, 5 };
    // Seven lengths of leave, 0 to 36 months by half years, times eight variants make 56 requests
    // for each pair of path and course.
    for (int nPath : transferPaths)
        for (int nCourse = 0; nCourse < UNIVERSITY_COURSE_COUNT; ++nCourse)
            for (int nLeave = 0; nLeave <= 36; nLeave += 6)
                for (int nVariant = 0; nVariant < 8; ++nVariant) {
                    HistoryRequest request = Birth(1980, 1, 1);
                    request.nPath = nPath;
                    // Paths 1 and 2 are given high school course 2 and the other two the default.
                    // A pair that does not go together would be refused, and the ASSERT on
                    // Calculate below would end the test.
                    request.nHighSchoolCourse = nPath <= 2 ? 2 : DEFAULT_HIGH_SCHOOL_COURSE;
                    request.nUniversityCourse = nCourse;
                    // The three bits of nVariant are separate switches: bit 0 adds a month, so
                    // that leaves which are no whole half year (1, 7, 13) occur too, bit 1 adds
                    // one repeated year and bit 2 sets the autumn entry. Variant 5 is the extra
                    // month with the autumn entry.
                    request.nLeaveMonths[STAGE_UNIVERSITY - 1] = nLeave + (nVariant & 1);
                    request.nRepeatYears[STAGE_UNIVERSITY - 1] = (nVariant >> 1) & 1;
                    request.bOptions[OPTION_UNIVERSITY_AUTUMN] = (nVariant >> 2) & 1;
                    CalculationResult calculation;
                    ASSERT_TRUE(Calculate(request, history, calculation));
                    std::vector<StatedRow> rows;
                    for (const HistoryLine& line : calculation.lines) {
                        char szText[160];
                        std::snprintf(szText, sizeof szText, "%d-%d %s", line.nYear, line.nMonth,
                                      line.strEvent.GetString());
                        StatedRow row;
                        // Rows of the schools before high school, and lines that do not read as a
                        // row, are left out; only what lies around the transfer is stated.
                        if (line.nStage >= STAGE_HIGH_SCHOOL && ReadStatedRow(szText, row))
                            rows.push_back(row);
                    }
                    CheckResult result;
                    const std::string strCase = ExplanationOptions(request).GetString();
                    EXPECT_EQ(CheckStatedRows(request, rows, history, result), CHECK_FITS)
                        << strCase << "\n" << Text(rows, result);
                    ExpectReproduced(result, rows, strCase);
                    EXPECT_LE(result.nEngineCalls, CHECK_MAX_ENGINE_CALLS);
                }
}

TEST(CheckTest, ARowMovedIsNamedOrReproduced)
{
    FixedToday today(2026, 12, 15);
    CRandomRequests random(1989);
    CHistoryData history;
    for (int nRun = 0; nRun < 5000 && !HasFailure(); ++nRun) {
        const HistoryRequest request = random.Next();
        CalculationResult calculation;
        if (!Calculate(request, history, calculation) || calculation.lines.size() < 2)
            continue;
        std::vector<StatedRow> rows = random.Rows(calculation.lines, nRun % 2 == 1);
        const size_t nMoved = random.Move(rows);
        CheckResult result;
        CheckStatedRows(Birth(request.nBirthYear, request.nBirthMonth, request.nBirthDay), rows, history, result);
        // A moved row need not contradict the others: a university entry moved from 1998-4 to
        // 1999-4 is simply 大学浪人1年. Then the explanation must give the rows as they now stand, the
        // moved one included.
        if (result.nVerdict == CHECK_FITS) {
            ExpectReproduced(result, rows, "run " + std::to_string(nRun));
            continue;
        }
        // Where the rows cannot tell which one moved, the nearest explanation
        // may keep the moved row and name another.
        const bool bNamed = std::any_of(result.mismatches.begin(), result.mismatches.end(),
                                        [&](const CheckMismatch& m) { return m.nRow == nMoved; });
        // nMoved still points at the moved row here, because the rows have not been reordered
        // since Move.
        const bool bKept = !result.explanations.empty()
            && HistoryHas(result.explanations.front().request, rows[nMoved]);
        EXPECT_TRUE(bNamed || bKept) << "run " << nRun << ", moved " << StatedRowLabel(rows[nMoved]).GetString() << "\n"
                            << Describe(request, rows, result);
        for (const CheckMismatch& mismatch : result.mismatches)
            if (mismatch.bTimeInSchool)
                ExpectOnlyTimeInSchoolReaches(result, rows, mismatch,
                                              "run " + std::to_string(nRun) + "\n" + Describe(request, rows, result));
    }
}

TEST(CheckTest, EraRowsAcross1989And2019ReadAsTheirWesternYears)
{
    FixedToday today(2026, 12, 15);
    // 昭和63 is 1988 and 平成3 is 1988 + 3 = 1991, so entry in April and graduation in March are three
    // school years apart across the change of era. 平成31 and 令和元 both are 2019, as 1988 + 31 and
    // 2018 + 1.
    const struct
    {
        int nBirthYear;
        std::vector<std::string> rows;
    } cases[] = {
        { 1973, { "昭和63年3月 中学校卒業", "S63.4 高校入学", "H3/3 高校卒業" } },
        { 1971, { "昭和61\t4\t○○高等学校　入学", "平成元\t3\t○○高等学校　卒業", "平成元\t4\t○○大学　入学" } },
        { 1997, { "平成31年3月 大学卒業", "平成27年4月 大学入学" } },
        { 1997, { "令和元年9月 大学卒業", "平成27年10月 大学入学" } },
        { 1999, { "R1.9 大学卒業", "2015-9 高校卒業" } },
    };
    for (const auto& c : cases) {
        const std::vector<StatedRow> rows = Rows(c.rows);
        CHistoryData history;
        CheckResult result;
        // The birth of 1999 is the one that must not fit: high school then ends in 2017-3 on the
        // plain course, eighteen months after the stated 2015-9.
        EXPECT_EQ(CheckStatedRows(Birth(c.nBirthYear, 1, 1), rows, history, result), c.nBirthYear == 1999
                      ? CHECK_DOES_NOT_FIT
                      : CHECK_FITS)
            << c.rows.front() << "\n" << Text(rows, result);
        if (c.nBirthYear != 1999)
            ExpectReproduced(result, rows, c.rows.front());
    }
}

TEST(CheckTest, RowsThatDoNotFitAreNamedWithWhatTheNearestExplanationGives)
{
    FixedToday today(2026, 12, 15);
    // Whether a mismatch mentions 留年・休学 depends on the time since the school's entry. From 1998-4,
    // a graduation in 2003-3 is five years, longer than any 高校 course, so it is mentioned. 2002-3
    // is four years, which a four-year course gives, so it is not. 2003-6 is 27 months off, no
    // whole number of half-year terms, and has no mention either.
    const struct
    {
        std::vector<std::string> rows;
        std::vector<std::string> lines; // those the text must hold
    } cases[] = {
        // Nothing makes a junior college shorter.
        { { "2001-4 短大入学", "2002-3 短大卒業" },
          { "不一致: 2002年3月 短大卒業: 計算では2003年3月（1年の差）" } },
        // Before the first April a child of 1983 may enter.
        { { "1988-4 小学校入学", "2001-3 高校卒業" },
          { "不一致: 1988年4月 小学校入学: 計算では1989年4月（1年の差）" } },
        { { "2001-4 大学入学", "2005-6 大学卒業" },
          { "不一致: 2005年6月 大学卒業: 計算では2005年3月（3か月の差）" } },
        // No path has both; the later school is the final one.
        { { "2001-3 高校卒業", "2003-3 短大卒業", "2003-3 専門学校卒業" },
          { "不一致: 2003年3月 短大卒業: この行に当たる学歴がどの説明にもありません" } },
        // Later after the school's entry than any of its courses lasts: only
        // a 留年 or 休学 there would explain it, by whole terms.
        { { "2001-3 高校卒業", "2001-4 短大入学", "2004-3 短大卒業", "2003-4 大学3年次編入学", "2005-3 大学卒業" },
          { "不一致: 2004年3月 短大卒業: 計算では2003年3月（1年の差、留年・休学の記載がなければ説明できません）" } },
        { { "1995-4 中学校入学", "1999-3 中学校卒業", "1998-4 高校入学", "2001-3 高校卒業" },
          { "不一致: 1999年3月 中学校卒業: 計算では1998年3月（1年の差、留年・休学の記載がなければ説明できません）" } },
        { { "1998-4 高校入学", "2003-3 高校卒業", "2001-4 大学入学", "2005-3 大学卒業" },
          { "不一致: 2003年3月 高校卒業: 計算では2001年3月（2年の差、留年・休学の記載がなければ説明できません）" } },
        { { "1998-4 高校入学", "2002-3 高校卒業", "2001-4 大学入学", "2005-3 大学卒業" },
          { "不一致: 2002年3月 高校卒業: 計算では2001年3月（1年の差）" } }, // 4年制(夜間、通信)
        { { "1998-4 高校入学", "2003-6 高校卒業", "2001-4 大学入学", "2005-3 大学卒業" },
          { "不一致: 2003年6月 高校卒業: 計算では2001年3月（2年3か月の差）" } },
        { { "1998-4 高専入学", "2005-3 高専卒業", "2003-4 大学3年次編入学", "2005-3 大学卒業" },
          { "不一致: 2005年3月 高専卒業: 計算では2003年3月（2年の差）" } }, // 7年制(高専+専攻科)
        { { "2001-4 大学入学", "2008-9 大学卒業", "2005-4 大学院入学", "2007-3 大学院修士修了" },
          { "不一致: 2008年9月 大学卒業: 計算では2004年9月（4年の差、留年・休学の記載がなければ説明できません）" } },
        { { "2001-4 大学入学", "2007-9 大学卒業", "2005-4 大学院入学", "2007-3 大学院修士修了" },
          { "不一致: 2007年9月 大学卒業: 計算では2004年9月（3年の差）" } }, // 6年制, half a year more
        { { "2001-4 大学3年次編入学", "2006-3 大学卒業", "2003-4 大学院入学", "2005-3 大学院修士修了" },
          { "不一致: 2006年3月 大学卒業: 計算では2003年3月（3年の差、留年・休学の記載がなければ説明できません）" } },
        { { "2001-4 大学3年次編入学", "2005-3 大学卒業", "2003-4 大学院入学", "2005-3 大学院修士修了" },
          { "不一致: 2005年3月 大学卒業: 計算では2003年3月（2年の差）" } },
    };
    for (const auto& c : cases) {
        const std::vector<StatedRow> rows = Rows(c.rows);
        CHistoryData history;
        CheckResult result;
        EXPECT_EQ(CheckStatedRows(Birth(1983, 1, 1), rows, history, result), CHECK_DOES_NOT_FIT);
        const std::string strText = Text(rows, result);
        // The line is looked for together with its line end. A case that expects no mention of
        // 留年・休学 therefore fails if the text goes on with one.
        for (const std::string& strLine : c.lines)
            EXPECT_NE(strText.find(strLine + "\n"), std::string::npos) << strText;
        EXPECT_NE(strText.find("最も近い説明: "), std::string::npos) << strText;
        // The wording alone does not prove the claim, so each mismatch that makes it is tested
        // against every course and path.
        for (const CheckMismatch& mismatch : result.mismatches)
            if (mismatch.bTimeInSchool)
                ExpectOnlyTimeInSchoolReaches(result, rows, mismatch, strText);
    }
}

TEST(CheckTest, GapsAndDuplicatesAreReportedWithAFit)
{
    FixedToday today(2026, 12, 15);
    // The rows are out of order, and the same graduation is stated twice in different words, so
    // both the gap and the duplicate have to be found by what the rows mean.
    const std::vector<StatedRow> rows =
        Rows({ "2002-3 大学卒業", "1998-3 高校卒業", "2002-3 ○○大学 卒業", "2003-4 大学院入学", "1998-4 大学入学" });
    CHistoryData history;
    CheckResult result;
    ASSERT_EQ(CheckStatedRows(Birth(1980, 1, 1), rows, history, result), CHECK_FITS) << Text(rows, result);
    // March 2002 to April 2003 is thirteen months, but a step from March to April is the normal
    // change of school and not part of the gap, which leaves 1年. For the same reason 1998-3 to
    // 1998-4 is not listed. The entry to 大学院 is named as 大学院修士, the way it was read.
    EXPECT_EQ(Text(rows, result), "一致: 修士浪人1年\n"
                                  "入力: --final 大学院修士 --outcome 入学 --retake 修士=1\n"
                                  "空白期間: 2002年3月 大学卒業 から 2003年4月 大学院修士入学 まで 1年\n"
                                  "重複: 2002年3月 大学卒業\n");
}

TEST(CheckTest, HostileRowsStayWithinTheBoundOfEngineCalls)
{
    FixedToday today(2026, 12, 15);
    std::mt19937 random(64);
    // The draws below use % 7 for these and % 10 for the schools, so those numbers have to follow
    // the lengths of the two arrays.
    const char* pszEvents[] = { "入学", "卒業", "中退", "除籍", "3年次編入学", "進学", "修了" };
    const char* pszSchools[] = { "小学校", "中学校", "高校", "高専", "短大", "専門学校", "大学", "大学院修士",
                                 "大学院博士", "高等教育課程" };
    for (int nRun = 0; nRun < 200; ++nRun) {
        std::vector<StatedRow> rows;
        const int nRows = std::uniform_int_distribution<int>(1, CHECK_MAX_ROWS)(random);
        for (int i = 0; i < nRows; ++i) {
            char szText[96];
            // C++ leaves the order in which arguments are evaluated open, so the same seed may
            // give other rows with another compiler.
            std::snprintf(szText, sizeof szText, "%d-%d %s%s", std::uniform_int_distribution<int>(1870, 2100)(random),
                          std::uniform_int_distribution<int>(1, 12)(random), pszSchools[random() % 10],
                          pszEvents[random() % 7]);
            StatedRow row;
            // Pairs that do not read as a row are dropped, so a run may check fewer than nRows
            // rows.
            if (ReadStatedRow(szText, row))
                rows.push_back(row);
        }
        CHistoryData history;
        CheckResult result;
        CheckStatedRows(Birth(1900 + nRun % 100, 4, 2), rows, history, result);
        // No verdict is expected of rows like these, only that the search ends within its bound
        // and still has something to say.
        EXPECT_LE(result.nEngineCalls, CHECK_MAX_ENGINE_CALLS);
        std::string strText = Text(rows, result);
        EXPECT_FALSE(strText.empty());
    }
    // One row more than allowed, refused before the engine is called even once. The rows are all
    // alike, so it is their number that counts and not how many differ.
    std::vector<StatedRow> rows(CHECK_MAX_ROWS + 1, Rows({ "2002-3 大学卒業" }).front());
    CHistoryData history;
    CheckResult result;
    EXPECT_EQ(CheckStatedRows(Birth(1980, 1, 1), rows, history, result), CHECK_TOO_MANY_ROWS);
    EXPECT_EQ(result.nEngineCalls, 0);
}

TEST(CheckTest, RowsNoExplanationWasSoughtForSayWhy)
{
    FixedToday today(2026, 12, 15);
    const std::vector<StatedRow> one = Rows({ "2002-3 大学卒業" });
    const struct
    {
        // The refusal names the limit as 64 in words, so a change of CHECK_MAX_ROWS has to be
        // followed here.
        std::vector<StatedRow> rows;
        const char* pszRefusal;
    } cases[] = {
        { {}, "照合する行がありません" },
        { std::vector<StatedRow>(CHECK_MAX_ROWS + 1, one.front()), "行が多すぎます（64行まで）" },
        { one, "" },
    };
    for (const auto& c : cases) {
        CHistoryData history;
        CheckResult result;
        CheckStatedRows(Birth(1980, 1, 1), c.rows, history, result);
        EXPECT_EQ(CheckRefusal(result), c.pszRefusal);
        // A case without a refusal gets a real answer, whose text depends on the search. Only a
        // refusal has the fixed form of one 不一致 line and nothing after it.
        if (*c.pszRefusal) {
            EXPECT_EQ(Text(c.rows, result), std::string("不一致: ") + c.pszRefusal + "\n");
        }
    }
}
