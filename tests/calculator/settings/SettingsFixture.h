// The main dialog with its two settings files beside the test program:
// files written or damaged on purpose, the program started again on them.
#pragma once

#include "KesvarDlgFixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace settings_test {

const char kDataFile[] = "Kesvar.ini";
const char kStateFile[] = "KesvarDlg.ini";

const int kCombos[] = { IDC_ERA, IDC_FINAL_LEVEL, IDC_OUTCOME, IDC_HIGH_SCHOOL_COURSE,
                        IDC_VOCATIONAL_COURSE, IDC_UNIVERSITY_COURSE, IDC_PATH };
const int kCheckBoxes[] = { 1028, 1031, 1032, 1033, 1034, 1037, 1038, 1039, 1042, 1043, 1044 };
// Retake and repeat edits of stages 1 to 8; junior college (stage 4) has the
// higher ids of the two rows it sits between.
const int kRetakeEdits[] = { 1007, 1009, 1011, 1015, 1013, 1017, 1019, 1021 };
const int kRepeatEdits[] = { 1008, 1010, 1012, 1016, 1014, 1018, 1020, 1022 };

// What the first Calculate with every input on its default writes.
const char kDefaultDataFile[] =
    "[Vantaroデータ]\r\n"
    "INIファイルバージョン=100\r\n"
    "誕生日=1980 1 1 0 0\r\n"
    "小=1986 1992 72 0 0 2 0 0 4 3\r\n"
    "中=1992 1995 36 0 0 3 0 0 4 3\r\n"
    "高=1995 1998 36 0 0 6 0 0 4 3\r\n"
    "短=0 0 24 0 0 0 0 0 4 3\r\n"
    "専=0 0 24 0 0 0 0 0 4 3\r\n"
    "大=1998 2002 48 0 0 0 0 0 4 3\r\n"
    "修=0 0 24 0 0 8 0 0 4 3\r\n"
    "博=0 0 36 0 0 0 0 0 4 3\r\n";
const char kDefaultStateFile[] =
    "[VantaroDLGデータ]\r\n"
    "INIファイルバージョン=100\r\n"
    "歴=0\r\n"
    "最終学歴=5\r\n"
    "最終学歴をどうした=1\r\n"
    "高校は=0\r\n"
    "専門学校は=1\r\n"
    "大学は=0\r\n"
    "進学・編入=0\r\n"
    "高校最終学年を飛び越えて大学へ=0\r\n"
    "大学最終学年を飛び越えて大学院へ=0\r\n"
    "大学は9月卒業または半年留年した=0\r\n"
    "大学院がいきなり博士課程で4年制=0\r\n"
    "修士課程1年短縮=0\r\n"
    "博士課程1年短縮=0\r\n"
    "小学校で上級学年に編入した=0\r\n"
    "中学校で上級学年に編入した=0\r\n"
    "大学は秋季入学した=0\r\n"
    "大学院は秋季入学した=0\r\n"
    "年齢を表示する=0\r\n";

// Every input of the dialog by control id: edit texts, list selections,
// check marks.
using Inputs = std::map<int, CString>;

// The keys of the dialog state file after the version, in their order, and
// the control each one keeps.
const std::pair<const char*, int> kStateKeys[] = {
    { "歴", IDC_ERA },
    { "最終学歴", IDC_FINAL_LEVEL },
    { "最終学歴をどうした", IDC_OUTCOME },
    { "高校は", IDC_HIGH_SCHOOL_COURSE },
    { "専門学校は", IDC_VOCATIONAL_COURSE },
    { "大学は", IDC_UNIVERSITY_COURSE },
    { "進学・編入", IDC_PATH },
    { "高校最終学年を飛び越えて大学へ", IDC_SKIP_HIGH_SCHOOL_LAST_YEAR },
    { "大学最終学年を飛び越えて大学院へ", IDC_SKIP_UNIVERSITY_LAST_YEAR },
    { "大学は9月卒業または半年留年した", IDC_UNIVERSITY_HALF_YEAR },
    { "大学院がいきなり博士課程で4年制", IDC_DOCTOR_DIRECT },
    { "修士課程1年短縮", IDC_SHORTEN_MASTER },
    { "博士課程1年短縮", IDC_SHORTEN_DOCTOR },
    { "小学校で上級学年に編入した", IDC_ELEMENTARY_TRANSFER },
    { "中学校で上級学年に編入した", IDC_JUNIOR_HIGH_TRANSFER },
    { "大学は秋季入学した", IDC_UNIVERSITY_AUTUMN },
    { "大学院は秋季入学した", IDC_GRADUATE_AUTUMN },
    { "年齢を表示する", IDC_SHOW_AGE },
};

// The stage keys of the history data file, stages 1 to 8.
const char* const kStageKeys[] = { "小", "中", "高", "短", "専", "大", "修", "博" };

// The dialog state file that inputs give when calculated on no file.
inline std::string StateFileFor(const std::map<int, CString>& inputs)
{
    std::string file = "[VantaroDLGデータ]\r\nINIファイルバージョン=100\r\n";
    for (const auto& [pszKey, nID] : kStateKeys)
        file += std::string(pszKey) + "=" + inputs.at(nID).GetString() + "\r\n";
    return file;
}

// The numbers of a key's line in a file written by the program.
inline std::vector<std::string> NumbersOf(const std::string& file, const std::string& key)
{
    const std::string marker = "\r\n" + key + "=";
    const size_t nStart = file.find(marker);
    if (nStart == std::string::npos)
        return {};
    const size_t nValue = nStart + marker.size();
    std::istringstream value(file.substr(nValue, file.find("\r\n", nValue) - nValue));
    return { std::istream_iterator<std::string>(value), std::istream_iterator<std::string>() };
}

// The inputs of a first start.
inline Inputs DefaultInputs()
{
    Inputs inputs = {
        { IDC_ERA, "0" }, { IDC_BIRTH_YEAR, "1980" }, { IDC_BIRTH_MONTH, "1" }, { IDC_BIRTH_DAY, "1" },
        { IDC_FINAL_LEVEL, "5" }, { IDC_OUTCOME, "1" }, { IDC_HIGH_SCHOOL_COURSE, "0" },
        { IDC_VOCATIONAL_COURSE, "1" }, { IDC_UNIVERSITY_COURSE, "0" }, { IDC_PATH, "0" },
    };
    for (int nID : kRetakeEdits)
        inputs[nID] = "0";
    for (int nID : kRepeatEdits)
        inputs[nID] = "0";
    for (int nID : kCheckBoxes)
        inputs[nID] = "0";
    return inputs;
}

inline bool IsCombo(int nID)
{
    return std::find(std::begin(kCombos), std::end(kCombos), nID) != std::end(kCombos);
}

inline bool IsCheckBox(int nID)
{
    return std::find(std::begin(kCheckBoxes), std::end(kCheckBoxes), nID) != std::end(kCheckBoxes);
}

// Bytes that look like nothing in particular, the same in every run.
inline std::string NoiseBytes(size_t nSize, unsigned nSeed)
{
    std::string bytes(nSize, '\0');
    for (char& c : bytes) {
        nSeed = nSeed * 1103515245u + 12345u;
        c = static_cast<char>(nSeed >> 16);
    }
    return bytes;
}

} // namespace settings_test

class SettingsTest : public KesvarDlgTest
{
protected:
    void SetUp() override
    {
        RemoveSettingsPaths();
        KesvarDlgTest::SetUp();
    }

    void TearDown() override
    {
        KesvarDlgTest::TearDown();
        RemoveSettingsPaths();
    }

    // The program started again on whatever files are there now.
    void Restart()
    {
        End();
        m_pDlg = std::make_unique<CKesvarDlg>();
        ASSERT_TRUE(m_pDlg->Create());
        TestApp().m_pMainWnd = m_pDlg.get();
        Pump();
    }

    static std::filesystem::path PathOf(LPCSTR pszName)
    {
        return std::filesystem::path(CWinApp::GetModuleDirectory() + AfxToWide(pszName));
    }

    static bool Exists(LPCSTR pszName) { return std::filesystem::exists(PathOf(pszName)); }

    // The file's bytes; nullopt when it is not a readable file.
    static std::optional<std::string> ReadBytes(LPCSTR pszName)
    {
        std::ifstream file(PathOf(pszName), std::ios::binary);
        if (!std::filesystem::is_regular_file(PathOf(pszName)) || !file)
            return std::nullopt;
        std::ostringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }

    static void WriteBytes(LPCSTR pszName, const std::string& bytes)
    {
        std::ofstream file(PathOf(pszName), std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(file.good()) << pszName;
    }

    // A folder where the file should be: even root cannot write the file then.
    static void MakeDirectory(LPCSTR pszName)
    {
        std::filesystem::create_directory(PathOf(pszName));
        ASSERT_TRUE(std::filesystem::is_directory(PathOf(pszName))) << pszName;
    }

    // Files beside the program that no test put there: leftovers of a write.
    static std::vector<std::string> StrayFiles()
    {
        std::vector<std::string> stray;
        for (const auto& entry : std::filesystem::directory_iterator(CWinApp::GetModuleDirectory())) {
            const std::string name = entry.path().filename().string();
            if (name.find(".tmp") != std::string::npos || name.find(".TMP") != std::string::npos)
                stray.push_back(name);
        }
        return stray;
    }

    // What the dialog shows in each input.
    settings_test::Inputs ShownInputs() const
    {
        settings_test::Inputs inputs;
        for (const auto& [nID, value] : settings_test::DefaultInputs()) {
            if (settings_test::IsCombo(nID))
                inputs[nID] = std::to_string(Selection(nID)).c_str();
            else if (settings_test::IsCheckBox(nID))
                inputs[nID] = IsChecked(nID) ? "1" : "0";
            else
                inputs[nID] = Text(nID);
        }
        return inputs;
    }

    void ExpectEveryListHasASelection() const
    {
        for (int nID : settings_test::kCombos)
            EXPECT_GE(Selection(nID), 0) << nID;
    }

    // One input changed as the user changes it.
    void Enter(int nID, const CString& value)
    {
        if (settings_test::IsCombo(nID))
            Select(nID, std::atoi(value));
        else if (settings_test::IsCheckBox(nID))
            SetCheck(nID, value == "1");
        else
            SetText(nID, value);
    }

private:
    static void RemoveSettingsPaths()
    {
        for (LPCSTR pszName : { settings_test::kDataFile, settings_test::kStateFile }) {
            SetFileAttributesW(PathOf(pszName).c_str(), FILE_ATTRIBUTE_NORMAL);
            std::error_code error;
            std::filesystem::remove_all(PathOf(pszName), error);
        }
        for (const std::string& name : StrayFiles()) {
            std::error_code error;
            std::filesystem::remove(PathOf(name.c_str()), error);
        }
    }
};
