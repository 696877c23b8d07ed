// Control ids of the two programs, as the driver addresses them, and the
// fixture that gives each test a fresh folder and ends everything after it.
#pragma once

#include "Driver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kesvar {
constexpr int CALCULATE = 1;
constexpr int ERA = 1000;
constexpr int BIRTH_YEAR = 1001;
constexpr int BIRTH_MONTH = 1002;
constexpr int BIRTH_DAY = 1003;
constexpr int HISTORY = 1004;
constexpr int FINAL_LEVEL = 1005;
constexpr int OUTCOME = 1006;
// Retake and repeat edits of the eight stages lie on 1007 to 1022.
constexpr int FIRST_COUNT = 1007;
constexpr int LAST_COUNT = 1022;
constexpr int JUNIOR_COLLEGE_REPEAT = 1016;
constexpr int UNIVERSITY_RETAKE = 1017;
constexpr int MASTER_RETAKE = 1019;
constexpr int MASTER_REPEAT = 1020;
constexpr int DOCTOR_RETAKE = 1021;
constexpr int CONVERTER = 1025;
constexpr int HIGH_SCHOOL_COURSE = 1026;
constexpr int UNIVERSITY_COURSE = 1027;
constexpr int VOCATIONAL_COURSE = 1029;
constexpr int PATH = 1030;
constexpr int FILE_OUTPUT = 1035;
constexpr int RESET = 1045;
constexpr int UNIVERSITY_AUTUMN = 1042;
constexpr int SHOW_AGE = 1044;
// Every check box of the main dialog.
constexpr int CHECK_BOXES[] = { 1028, 1031, 1032, 1033, 1034, 1037, 1038, 1039, 1042, 1043, 1044 };
} // namespace kesvar

namespace dorvanta {
constexpr int ERA = 1000;
constexpr int YEAR = 1001;
constexpr int RESULT = 1002;
} // namespace dorvanta

class EndToEnd : public ::testing::Test
{
protected:
    // A fresh folder holding the programs the test needs.
    void MakeFolder(const std::wstring& strNamePart, bool bWithDorvanta = true)
    {
        m_folder = std::make_unique<e2e::TempFolder>(strNamePart);
        m_strKesvar = m_folder->CopyIn(e2e::KesvarBuildPath());
        if (bWithDorvanta)
            m_strDorvanta = m_folder->CopyIn(e2e::DorvantaBuildPath());
    }

    // Starts a program; the fixture ends it after the test if the test did not.
    e2e::Process& Start(const std::wstring& strExe)
    {
        m_processes.push_back(std::make_unique<e2e::Process>(strExe));
        return *m_processes.back();
    }

    void TearDown() override
    {
        m_processes.clear();
        // Also ends what the programs started themselves (converters).
        m_folder.reset();
    }

    e2e::TempFolder& Folder() { return *m_folder; }

    std::unique_ptr<e2e::TempFolder> m_folder;
    std::vector<std::unique_ptr<e2e::Process>> m_processes;
    std::wstring m_strKesvar;
    std::wstring m_strDorvanta;
};
