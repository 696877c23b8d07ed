// The page's way into the engine: three C functions that answer in JSON text.
#include "EraConversion.h"
#include "HistoryData.h"
#include "HistoryRequest.h"
#include "JsonText.h"

#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The answer of the last call; valid until the next one.
std::string g_strAnswer;

void AppendList(JsonText& json, const char* pszName, const LPCSTR* pTexts, int nCount)
{
    json.Key(pszName).BeginArray();
    for (int i = 0; i < nCount; ++i)
        json.String(pTexts[i]);
    json.EndArray();
}

} // namespace

extern "C" {

// The window's lists, labels and default choices.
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
    json.Key("showAge").String(SHOW_AGE_LABEL);
    json.Key("defaults").BeginObject();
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

// Interim: reads the options the page sends, until the command line's reader lands.
EMSCRIPTEN_KEEPALIVE const char* KesvarCalculate(const char* pArgs, int nLength)
{
    std::vector<std::string> args;
    for (const char* p = pArgs; p < pArgs + nLength; p += args.back().size() + 1)
        args.emplace_back(p);
    HistoryRequest request;
    for (size_t i = 0; i + 1 < args.size() || (i < args.size() && args[i] == "--ages"); i += 2) {
        const std::string& name = args[i];
        if (name == "--ages") {
            request.bShowAge = TRUE;
            --i;
            continue;
        }
        const CString value = args[i + 1].c_str();
        if (name == "--birth")
            std::sscanf(value, "%d/%d/%d", &request.nBirthYear, &request.nBirthMonth, &request.nBirthDay);
        else if (name == "--final")
            request.nFinalLevel = FindChoice(LEVEL_NAMES, LEVEL_COUNT, value);
        else if (name == "--outcome")
            request.nOutcome = FindChoice(OUTCOME_NAMES, OUTCOME_COUNT, value);
        else if (name == "--path")
            request.nPath = std::atoi(value);
        else if (name == "--option")
            request.bOptions[FindChoice(OPTION_LABELS, OPTION_COUNT, value)] = TRUE;
    }
    CHistoryData history;
    const int nRefusal = ApplyRequest(request, history);
    JsonText json;
    json.BeginObject();
    if (nRefusal == REFUSAL_NONE) {
        json.Key("text").String(history.MakeHistory());
        json.Key("error").Null();
    } else {
        json.Key("text").String("");
        json.Key("error").String(RefusalMessage(nRefusal));
    }
    json.Key("lines").BeginArray().EndArray();
    json.EndObject();
    g_strAnswer = json.Text();
    return g_strAnswer.c_str();
}

} // extern "C"
