// The page's way into the engine: C functions that take and give UTF-8,
// the structured answers as JSON text.
#include "Calculation.h"
#include "Check.h"
#include "EraConversion.h"
#include "HistoryLines.h"
#include "HistoryRequest.h"
#include "JsonText.h"
#include "RequestText.h"
#include "ResultFormat.h"
#include "ResumeForm.h"
#include "StatedRows.h"

#include "Clock.h"

#include <emscripten/emscripten.h>

#include <string>
#include <vector>

namespace {

// The answer of the last call; valid until the next one.
std::string g_strAnswer;

std::vector<CString> SplitArguments(const char* pArgs, int nLength)
{
    std::vector<CString> args;
    for (const char* p = pArgs; p < pArgs + nLength; p += args.back().GetLength() + 1)
        args.emplace_back(p);
    return args;
}

// The options as kesvar-cli names them, into the texts of one request.
// Unlike kesvar-cli, which wants a birth date, a script may leave it out
// like any other input and gets the window's default.
bool ReadOptions(const std::vector<CString>& args, RequestTexts& texts, CString& strError)
{
    const CHistoryData defaults;
    texts.birth.strName = "--birth";
    texts.birth.strValue.Format("%d-%d-%d", defaults.m_nBirthYear, defaults.m_nBirthMonth, defaults.m_nBirthDay);
    for (size_t i = 0; i < args.size(); ++i) {
        const CString& strName = args[i];
        bool bTakesValue = false;
        if (!IsRequestOption(strName, bTakesValue)) {
            strError.Format("使えない引数です: %s", strName.GetString());
            return false;
        }
        if (bTakesValue && i + 1 == args.size()) {
            strError.Format("%s の値がありません", strName.GetString());
            return false;
        }
        TakeRequestOption(strName, bTakesValue ? args[++i] : CString(), texts);
    }
    return true;
}

// A year of 1 to 4 digits; 0 for anything else.
int ReadShortYear(const char* pszYear)
{
    int nYear = 0;
    int nDigits = 0;
    for (const char* p = pszYear; *p; ++p, ++nDigits) {
        if (*p < '0' || *p > '9' || nDigits == 4)
            return 0;
        nYear = nYear * 10 + (*p - '0');
    }
    return nYear;
}

// strBirthReason: why a birth date of the right form cannot be one.
std::string AnswerOf(const CalculationResult& result, const CString& strError, bool bBirthInvalid,
                     const CString& strBirthReason)
{
    JsonText json;
    json.BeginObject();
    json.Key("text").String(result.bDone ? HistoryText(result.lines, result.presentAge).GetString() : "");
    json.Key("lines").BeginArray();
    std::string strPart;
    for (const HistoryLine& line : result.lines) {
        json.BeginObject();
        strPart.clear();
        HistoryLines::AppendLine(line, strPart);
        json.Key("text").String(strPart.c_str());
        json.Key("year").Number(line.nYear);
        strPart.clear();
        HistoryLines::AppendEraYear(line, strPart);
        json.Key("era").String(strPart.c_str());
        json.Key("month");
        line.nMonth != 0 ? json.Number(line.nMonth) : json.Null();
        json.Key("event").String(line.strEvent.GetString());
        json.Key("age");
        line.bAge ? json.Number(line.nAge) : json.Null();
        json.EndObject();
    }
    json.EndArray();
    strPart.clear();
    if (result.bDone)
        HistoryLines::AppendPresentAge(result.presentAge, strPart);
    json.Key("presentAge").String(strPart.c_str());
    // The CSV file kesvar-cli writes for this history.
    json.Key("csv").String(result.bDone ? HistoryCsvFile(result.lines, result.presentAge).c_str() : "");
    json.Key("error");
    result.bDone ? json.Null() : json.String(strError);
    if (bBirthInvalid)
        json.Key("invalid").String("birth");
    if (!strBirthReason.IsEmpty())
        json.Key("birthReason").String(strBirthReason);
    json.EndObject();
    return json.Text();
}

// The résumé form's rows, the school levels on the path, whose names the
// page asks for, and the names given for levels off the path.
std::string ResumeAnswerOf(const std::vector<ResumeRow>& rows, const CalculationResult& result,
                           const std::vector<CString>& warnings, const CString& strError)
{
    JsonText json;
    json.BeginObject();
    json.Key("rows").BeginArray();
    for (const ResumeRow& row : rows) {
        json.BeginObject();
        json.Key("year").String(row.strYear);
        json.Key("month").String(row.strMonth);
        json.Key("text").String(row.strText);
        json.Key("level");
        row.nSchool >= 0 ? json.String(SCHOOL_LEVEL_NAMES[row.nSchool]) : json.Null();
        json.Key("named").Bool(row.bNamed);
        json.EndObject();
    }
    json.EndArray();
    json.Key("levels").BeginArray();
    bool bOnPath[SCHOOL_LEVEL_COUNT] = {};
    for (const HistoryLine& line : result.lines)
        bOnPath[line.nStage == STAGE_HIGH_SCHOOL && result.bTechnicalCollege ? SCHOOL_TECHNICAL_COLLEGE
                                                                               : line.nStage - 1] = true;
    for (int i = 0; i < SCHOOL_LEVEL_COUNT; ++i)
        if (bOnPath[i])
            json.String(SCHOOL_LEVEL_NAMES[i]);
    json.EndArray();
    json.Key("warnings").BeginArray();
    for (const CString& strWarning : warnings)
        json.String(strWarning);
    json.EndArray();
    json.Key("error");
    strError.IsEmpty() ? json.Null() : json.String(strError);
    json.EndObject();
    return json.Text();
}

void AppendTexts(JsonText& json, const char* pszName, const std::vector<CString>& texts)
{
    json.Key(pszName).BeginArray();
    for (const CString& strText : texts)
        json.String(strText);
    json.EndArray();
}

// A count of each stage that has one, by the level's name: { "大学": 1 }.
void AppendCounts(JsonText& json, const char* pszName, const int* pCounts)
{
    json.Key(pszName).BeginObject();
    for (int n = 1; n <= STAGE_COUNT; ++n)
        if (pCounts[n - 1] > 0)
            json.Key(LEVEL_NAMES[n - 1]).Number(pCounts[n - 1]);
    json.EndObject();
}

// An explanation's inputs as Kesvar.calculate takes them.
void AppendRequest(JsonText& json, const HistoryRequest& request)
{
    json.BeginObject();
    json.Key("final").String(LEVEL_NAMES[request.nFinalLevel]);
    json.Key("outcome").String(OUTCOME_NAMES[request.nOutcome]);
    json.Key("highSchool").String(HIGH_SCHOOL_COURSE_NAMES[request.nHighSchoolCourse]);
    json.Key("vocational").String(VOCATIONAL_COURSE_NAMES[request.nVocationalCourse]);
    json.Key("university").String(UNIVERSITY_COURSE_NAMES[request.nUniversityCourse]);
    json.Key("path").String(PATH_NAMES[request.nPath]);
    AppendCounts(json, "retake", request.nRetakeYears);
    AppendCounts(json, "repeat", request.nRepeatYears);
    AppendCounts(json, "leave", request.nLeaveMonths);
    json.Key("options").BeginArray();
    for (int i = 0; i < OPTION_COUNT; ++i)
        if (request.bOptions[i])
            json.String(OPTION_LABELS[i]);
    json.EndArray();
    json.EndObject();
}

// The check's answer in kesvar-cli's words: the explanations (the simplest
// or, when the rows do not fit, the nearest first) with their inputs, the
// rows that do not fit, gaps, duplicates and the lines passed over.
std::string CheckAnswerOf(const std::vector<StatedRow>& rows, const std::vector<CString>& unread,
                          const CheckResult& result, const CString& strError)
{
    JsonText json;
    json.BeginObject();
    json.Key("verdict").String(CheckVerdictWord(result.nVerdict));
    json.Key("fits").Bool(result.nVerdict == CHECK_FITS);
    const CString strRefusal = CheckRefusal(result);
    json.Key("refusal");
    strRefusal.IsEmpty() ? json.Null() : json.String(strRefusal);
    json.Key("explanations").BeginArray();
    for (const CheckExplanation& explanation : result.explanations) {
        json.BeginObject();
        json.Key("text").String(explanation.strText);
        json.Key("request");
        AppendRequest(json, explanation.request);
        json.EndObject();
    }
    json.EndArray();
    const CheckLines lines = CheckResultLines(rows, result);
    std::vector<CString> skipped;
    for (const CString& strLine : unread)
        skipped.push_back(SkippedLineText(strLine));
    AppendTexts(json, "mismatches", lines.mismatches);
    AppendTexts(json, "gaps", lines.gaps);
    AppendTexts(json, "duplicates", lines.duplicates);
    AppendTexts(json, "skipped", skipped);
    json.Key("error");
    strError.IsEmpty() ? json.Null() : json.String(strError);
    json.EndObject();
    return json.Text();
}

void AppendList(JsonText& json, const char* pszName, const LPCSTR* pTexts, int nCount)
{
    json.Key(pszName).BeginArray();
    for (int i = 0; i < nCount; ++i)
        json.String(pTexts[i]);
    json.EndArray();
}

// The final levels (list indices) that offer each input of one kind.
void AppendOffers(JsonText& json, const char* pszName, int nFirstInput, int nCount)
{
    json.Key(pszName).BeginArray();
    for (int nInput = nFirstInput; nInput < nFirstInput + nCount; ++nInput) {
        json.BeginArray();
        for (int nLevel = 0; nLevel < LEVEL_COUNT; ++nLevel)
            if (IsOffered(nLevel, nInput))
                json.Number(nLevel);
        json.EndArray();
    }
    json.EndArray();
}

// What each final level offers: the page greys out the rest.
void AppendOffered(JsonText& json)
{
    json.Key("offers").BeginObject();
    AppendOffers(json, "retake", INPUT_RETAKE, STAGE_COUNT);
    AppendOffers(json, "repeat", INPUT_REPEAT, STAGE_COUNT);
    AppendOffers(json, "options", INPUT_OPTION, OPTION_COUNT);
    AppendOffers(json, "showAge", INPUT_SHOW_AGE, 1);
    AppendOffers(json, "highSchool", INPUT_HIGH_SCHOOL_COURSE, 1);
    AppendOffers(json, "vocational", INPUT_VOCATIONAL_COURSE, 1);
    AppendOffers(json, "university", INPUT_UNIVERSITY_COURSE, 1);
    AppendOffers(json, "path", INPUT_PATH, 1);
    json.EndObject();
}

} // namespace

extern "C" {

// The window's lists, labels and defaults.
EMSCRIPTEN_KEEPALIVE const char* KesvarChoices()
{
    JsonText json;
    json.BeginObject();
    AppendList(json, "eras", ERA_NAMES, ERA_COUNT);
    AppendList(json, "levels", LEVEL_NAMES, LEVEL_COUNT);
    AppendList(json, "outcomes", OUTCOME_NAMES, OUTCOME_COUNT);
    AppendList(json, "highSchool", HIGH_SCHOOL_COURSE_NAMES, HIGH_SCHOOL_COURSE_COUNT);
    AppendList(json, "vocational", VOCATIONAL_COURSE_NAMES, VOCATIONAL_COURSE_COUNT);
    AppendList(json, "university", UNIVERSITY_COURSE_NAMES, UNIVERSITY_COURSE_COUNT);
    AppendList(json, "paths", PATH_NAMES, PATH_COUNT);
    AppendList(json, "options", OPTION_LABELS, OPTION_COUNT);
    AppendList(json, "retakeLabels", RETAKE_LABELS, STAGE_COUNT);
    AppendList(json, "repeatLabels", REPEAT_LABELS, STAGE_COUNT);
    AppendList(json, "leaveLabels", LEAVE_LABELS, LEAVE_STAGE_COUNT);
    json.Key("showAge").String(SHOW_AGE_LABEL);
    AppendOffered(json);
    const CHistoryData defaults;
    json.Key("defaults").BeginObject();
    json.Key("year").Number(defaults.m_nBirthYear);
    json.Key("month").Number(defaults.m_nBirthMonth);
    json.Key("day").Number(defaults.m_nBirthDay);
    json.Key("era").Number(DEFAULT_ERA);
    json.Key("final").Number(DEFAULT_FINAL_LEVEL);
    json.Key("outcome").Number(DEFAULT_OUTCOME);
    json.Key("highSchool").Number(DEFAULT_HIGH_SCHOOL_COURSE);
    json.Key("vocational").Number(DEFAULT_VOCATIONAL_COURSE);
    json.Key("university").Number(DEFAULT_UNIVERSITY_COURSE);
    json.Key("path").Number(DEFAULT_PATH);
    json.EndObject();
    json.EndObject();
    g_strAnswer = json.Text();
    return g_strAnswer.c_str();
}

// Dorvanta's result lines for a typed year in calendar nEra.
EMSCRIPTEN_KEEPALIVE const char* KesvarConvertEra(const char* pszYear, int nEra)
{
    g_strAnswer = ConvertEraYear(pszYear, nEra).GetString();
    return g_strAnswer.c_str();
}

// The Western year of a year typed in calendar nEra (0 to 3) and every era
// year it has, as JSON: { "year": 1989, "eras": [{ "name": "昭和", "year": 64 },
// ...] }. An era year the era never reached, a year before the first era, an
// empty or zero one give { "year": null, "eras": [] }.
EMSCRIPTEN_KEEPALIVE const char* KesvarEraYears(const char* pszYear, int nEra)
{
    const int nTyped = ReadShortYear(pszYear);
    const bool bWestern = nEra <= 0 || nEra >= ERA_COUNT;
    const int nYear = nTyped + (bWestern ? 0 : ERA_OFFSETS[nEra]);
    HistoryLines::EraYear eras[2];
    int nEras = nTyped > 0 ? HistoryLines::ErasOfYear(nYear, eras) : 0;
    bool bReached = bWestern;
    for (int i = 0; i < nEras; ++i)
        bReached = bReached || (eras[i].nYear == nTyped && CString(eras[i].pszName) == ERA_NAMES[nEra]);
    if (!bReached)
        nEras = 0;
    JsonText json;
    json.BeginObject();
    json.Key("year");
    nEras > 0 ? json.Number(nYear) : json.Null();
    json.Key("eras").BeginArray();
    for (int i = 0; i < nEras; ++i) {
        json.BeginObject();
        json.Key("name").String(eras[i].pszName);
        json.Key("year").Number(eras[i].nYear);
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    g_strAnswer = json.Text();
    return g_strAnswer.c_str();
}

// One calculation from kesvar-cli's options as NUL-separated UTF-8: each
// option's name, and its value unless it is --ages. Answers the history, its
// lines taken apart, the present-age sentence and the error, as kesvar-cli
// would give them.
EMSCRIPTEN_KEEPALIVE const char* KesvarCalculate(const char* pArgs, int nLength)
{
    RequestTexts texts;
    CString strError;
    CalculationResult result;
    bool bBirthInvalid = false;
    CString strBirthReason;
    if (ReadOptions(SplitArguments(pArgs, nLength), texts, strError)) {
        HistoryRequest request;
        CalendarDay today;
        if (BuildRequest(texts, request, today, strError)) {
            UseToday(today);
            CHistoryData history;
            if (!Calculate(request, history, result))
                strError = result.strMessage.c_str();
            bBirthInvalid = result.nBirthRefusal != BIRTH_ACCEPTED;
        } else {
            HistoryRequest birth;
            const bool bForm = ParseBirthDate(texts.birth.strValue, birth, &strBirthReason);
            if (bForm)
                strBirthReason = BirthDateProblem(birth, today);
            bBirthInvalid = !bForm || !strBirthReason.IsEmpty();
        }
    }
    g_strAnswer = AnswerOf(result, strError, bBirthInvalid, strBirthReason);
    return g_strAnswer.c_str();
}

// The résumé form of one calculation, from kesvar-cli's options as for
// KesvarCalculate, the résumé form's own included.
EMSCRIPTEN_KEEPALIVE const char* KesvarResume(const char* pArgs, int nLength)
{
    RequestTexts texts;
    CString strError;
    CalculationResult result;
    std::vector<ResumeRow> rows;
    std::vector<CString> warnings;
    if (ReadOptions(SplitArguments(pArgs, nLength), texts, strError)) {
        HistoryRequest request;
        CalendarDay today;
        ResumeSettings settings;
        if (BuildRequest(texts, request, today, strError) && BuildResumeSettings(texts, settings, strError)) {
            UseToday(today);
            CHistoryData history;
            if (!Calculate(request, history, result)) {
                strError = result.strMessage.c_str();
            } else {
                UnusedSchoolNames(result, settings, warnings);
                if (CheckResumeDates(result, settings, strError))
                    MakeResumeRows(result, Clock::Today(), settings, rows);
            }
        }
    }
    g_strAnswer = ResumeAnswerOf(rows, result, warnings, strError);
    return g_strAnswer.c_str();
}

// The check of stated 学歴 rows, UTF-8 text a row a line (the résumé form's
// tab-separated 年, 月 and 学歴 too), against the birth date of kesvar-cli's
// options as for KesvarCalculate; only --birth and --today are read.
EMSCRIPTEN_KEEPALIVE const char* KesvarCheck(const char* pArgs, int nLength, const char* pszRows)
{
    RequestTexts texts;
    CString strError;
    std::vector<StatedRow> rows;
    std::vector<CString> unread;
    CheckResult result;
    if (ReadOptions(SplitArguments(pArgs, nLength), texts, strError)) {
        RequestTexts birthTexts;
        birthTexts.birth = texts.birth;
        birthTexts.today = texts.today;
        HistoryRequest birth;
        CalendarDay today;
        if (BuildRequest(birthTexts, birth, today, strError)) {
            UseToday(today);
            ReadStatedRows(pszRows, rows, unread);
            CHistoryData history;
            CheckStatedRows(birth, rows, history, result);
        }
    }
    g_strAnswer = CheckAnswerOf(rows, unread, result, strError);
    return g_strAnswer.c_str();
}

} // extern "C"
