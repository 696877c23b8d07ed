// The window and kesvar-cli must never drift apart: the same random inputs,
// typed into the real Kesvar.exe and given to kesvar-cli.exe, give the same
// result text, or the same refusal.
#include "EndToEnd.h"

#include "CliProcess.h"
#include "HistoryRequest.h"
#include "RequestText.h"
#include "TextCodec.h"

#include <cstdlib>
#include <random>

using namespace e2e;

namespace {

// The count edits by stage number - 1.
constexpr int kRetakeIds[STAGE_COUNT] = { 1007, 1009, 1011, 1015, 1013, 1017, 1019, 1021 };
constexpr int kRepeatIds[STAGE_COUNT] = { 1008, 1010, 1012, 1016, 1014, 1018, 1020, 1022 };
// The check boxes in the order of the option labels.
constexpr int kOptionIds[OPTION_COUNT] = { 1037, 1038, 1031, 1042, 1039, 1032, 1043, 1028, 1033, 1034 };

std::string Utf8Of(LPCSTR pszEngineText)
{
    return TextCodec::Convert(TextEncoding::Cp932, TextEncoding::Utf8, pszEngineText);
}

std::wstring WideOf(const std::string& strUtf8)
{
    return TextCodec::ToWide(TextEncoding::Utf8, strUtf8.data(), strUtf8.size());
}

// One person's inputs, as both front ends take them.
struct Person
{
    int nEra = 0;
    int nYear = 1980, nMonth = 1, nDay = 1;
    int nFinal = 0, nOutcome = 0, nHighSchool = 0, nVocational = 0, nUniversity = 0, nPath = 0;
    int nRetakes[STAGE_COUNT] = {};
    int nRepeats[STAGE_COUNT] = {};
    bool bOptions[OPTION_COUNT] = {};
    bool bShowAge = false;
};

// Real dates in every calendar of the list; the lists' choices weighted
// towards the common ones, so that most persons get far.
Person RandomPerson(std::mt19937& random)
{
    auto pick = [&](int nCount) { return static_cast<int>(random() % static_cast<unsigned>(nCount)); };
    Person person;
    person.nEra = pick(ERA_COUNT);
    const int nWestern = 1935 + pick(80);
    person.nMonth = 1 + pick(12);
    person.nDay = 1 + pick(28);
    // The window takes a year outside the chosen era as typed; kesvar-cli
    // refuses it, so such a date is given in the Western calendar.
    HistoryRequest birth;
    birth.nEra = person.nEra;
    birth.nBirthYear = nWestern - ERA_OFFSETS[person.nEra];
    birth.nBirthMonth = person.nMonth;
    birth.nBirthDay = person.nDay;
    const bool bInEra = birth.nBirthYear >= 1 && BirthDateProblem(birth, CalendarDay()).IsEmpty();
    person.nEra = bInEra ? person.nEra : 0;
    person.nYear = bInEra ? birth.nBirthYear : nWestern;
    person.nFinal = pick(3) == 0 ? pick(LEVEL_COUNT) : 5 + pick(3);
    person.nOutcome = pick(3) == 0 ? pick(OUTCOME_COUNT) : 1;
    person.nHighSchool = pick(4) == 0 ? pick(HIGH_SCHOOL_COURSE_COUNT) : 0;
    person.nVocational = pick(VOCATIONAL_COURSE_COUNT);
    person.nUniversity = pick(4) == 0 ? pick(UNIVERSITY_COURSE_COUNT) : 0;
    person.nPath = pick(3) == 0 ? pick(PATH_COUNT) : 0;
    for (int n = 0; n < STAGE_COUNT; ++n) {
        person.nRetakes[n] = pick(6) == 0 ? 1 + pick(2) : 0;
        person.nRepeats[n] = pick(6) == 0 ? 1 + pick(2) : 0;
    }
    for (bool& bOption : person.bOptions)
        bOption = pick(5) == 0;
    person.bShowAge = pick(2) == 0;
    return person;
}

// Into the window; what a disabled check box refuses to take is read back,
// so that the command line gets what the window really holds.
void TypeInto(HWND hDlg, Person& person)
{
    ChooseComboItem(hDlg, kesvar::FINAL_LEVEL, person.nFinal);
    ChooseComboItem(hDlg, kesvar::ERA, person.nEra);
    ChooseComboItem(hDlg, kesvar::OUTCOME, person.nOutcome);
    ChooseComboItem(hDlg, kesvar::HIGH_SCHOOL_COURSE, person.nHighSchool);
    ChooseComboItem(hDlg, kesvar::VOCATIONAL_COURSE, person.nVocational);
    ChooseComboItem(hDlg, kesvar::UNIVERSITY_COURSE, person.nUniversity);
    ChooseComboItem(hDlg, kesvar::PATH, person.nPath);
    SetItemText(hDlg, kesvar::BIRTH_YEAR, std::to_wstring(person.nYear));
    SetItemText(hDlg, kesvar::BIRTH_MONTH, std::to_wstring(person.nMonth));
    SetItemText(hDlg, kesvar::BIRTH_DAY, std::to_wstring(person.nDay));
    for (int n = 0; n < STAGE_COUNT; ++n) {
        SetItemText(hDlg, kRetakeIds[n], std::to_wstring(person.nRetakes[n]));
        SetItemText(hDlg, kRepeatIds[n], std::to_wstring(person.nRepeats[n]));
    }
    for (int i = 0; i <= OPTION_COUNT; ++i) {
        const int nId = i < OPTION_COUNT ? kOptionIds[i] : kesvar::SHOW_AGE;
        bool& bWanted = i < OPTION_COUNT ? person.bOptions[i] : person.bShowAge;
        if (IsChecked(hDlg, nId) != bWanted)
            Click(hDlg, nId);
        bWanted = IsChecked(hDlg, nId);
    }
}

// The same person as options, in every form the command line takes.
std::vector<std::string> Arguments(const Person& person, const LocalDate& today, int nCase)
{
    const std::string strY = std::to_string(person.nYear), strM = std::to_string(person.nMonth),
                      strD = std::to_string(person.nDay);
    std::string strBirth;
    if (person.nEra == 0)
        strBirth = nCase % 2 ? strY + "/" + strM + "/" + strD : strY + "-" + strM + "-" + strD;
    else if (nCase % 2)
        strBirth = Utf8Of(ERA_NAMES[person.nEra]) + strY + Utf8Of("年") + strM + Utf8Of("月") + strD + Utf8Of("日");
    else
        strBirth = std::string(1, "xShr"[person.nEra]) + strY + "." + strM + "." + strD;
    char szToday[16];
    std::snprintf(szToday, sizeof szToday, "%04d-%02d-%02d", today.nYear, today.nMonth, today.nDay);
    std::vector<std::string> args = {
        "--birth", strBirth, "--final", Utf8Of(LEVEL_NAMES[person.nFinal]),
        "--outcome", Utf8Of(OUTCOME_NAMES[person.nOutcome]),
        "--high-school", Utf8Of(HIGH_SCHOOL_COURSE_NAMES[person.nHighSchool]),
        "--vocational", Utf8Of(VOCATIONAL_COURSE_NAMES[person.nVocational]),
        "--university", Utf8Of(UNIVERSITY_COURSE_NAMES[person.nUniversity]),
        "--path", nCase % 2 ? std::to_string(person.nPath) : Utf8Of(PATH_NAMES[person.nPath]),
        "--today", szToday,
    };
    for (int n = 0; n < STAGE_COUNT; ++n) {
        if (person.nRetakes[n])
            args.insert(args.end(), { "--retake", Utf8Of(LEVEL_NAMES[n]) + "=" + std::to_string(person.nRetakes[n]) });
        if (person.nRepeats[n])
            args.insert(args.end(), { "--repeat", Utf8Of(LEVEL_NAMES[n]) + "=" + std::to_string(person.nRepeats[n]) });
    }
    for (int i = 0; i < OPTION_COUNT; ++i)
        if (person.bOptions[i])
            args.insert(args.end(), { "--option", Utf8Of(OPTION_LABELS[i]) });
    if (person.bShowAge)
        args.push_back("--ages");
    return args;
}

class CliDifferential : public EndToEnd
{
};

} // namespace

TEST_F(CliDifferential, WindowAndCommandLineGiveTheSameText)
{
    // A failure names its seed; KESVAR_E2E_SEED runs that one again.
    const char* pszSeed = std::getenv("KESVAR_E2E_SEED");
    const unsigned nSeed = pszSeed ? static_cast<unsigned>(std::strtoul(pszSeed, nullptr, 10)) : std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(nSeed));
    std::mt19937 random(nSeed);
    MakeFolder(L"cli", false);
    Process& kesvar = Start(m_strKesvar);
    const HWND hDlg = kesvar.WaitForMainWindow();
    CliScratch scratch;
    int nCompared = 0;
    for (int nCase = 0; nCase < 40; ++nCase) {
        Person person = RandomPerson(random);
        TypeInto(hDlg, person);
        const std::vector<std::string> args = Arguments(person, Today(), nCase);
        std::string strArgs;
        for (const std::string& strArg : args)
            strArgs += strArg + " ";
        SCOPED_TRACE(strArgs);

        const CliRun run = RunKesvarCli(scratch, args);
        if (run.nStatus == 1) {
            // A refusal: the window shows the same message in its box.
            PostClick(hDlg, kesvar::CALCULATE);
            const MessageBoxView box = ReadMessageBox(WaitForMessageBox(kesvar.Id(), hDlg));
            EXPECT_EQ(box.strText + L"\r\n", WideOf(run.strErr));
            Click(box.hWnd, IDOK);
            // Gone before the next person, whose box could be mistaken for it.
            ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(box.hWnd); }, WINDOW_TIMEOUT_MS));
            continue;
        }
        ASSERT_EQ(run.nStatus, 0) << run.strErr;
        Click(hDlg, kesvar::CALCULATE);
        EXPECT_EQ(ItemText(hDlg, kesvar::HISTORY) + L"\r\n", WideOf(run.strOut));
        ++nCompared;
    }
    // Most persons get a history, so the texts were really compared.
    EXPECT_GT(nCompared, 20);
}
