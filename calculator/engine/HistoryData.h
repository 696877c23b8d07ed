// The history model: a person's schooling inputs and the résumé lines that
// follow from them.
#pragma once

#include "CString.h"

enum {
    STAGE_END = 0,
    STAGE_ELEMENTARY = 1,
    STAGE_JUNIOR_HIGH = 2,
    STAGE_HIGH_SCHOOL = 3,
    STAGE_JUNIOR_COLLEGE = 4,
    STAGE_VOCATIONAL = 5,
    STAGE_UNIVERSITY = 6,
    STAGE_MASTER = 7,
    STAGE_DOCTOR = 8,
    STAGE_COUNT = 8
};

enum {
    OUTCOME_COMPLETED = 0,
    OUTCOME_DROPPED_OUT = 1,
    OUTCOME_STRUCK_OFF = 2
};

// One school stage. Inputs and results share the record; the field order is
// the order of a stage row in the settings file.
struct StageData
{
    int nEntryYear;
    int nExitYear;
    int nMonths;
    int nRetakeYears;
    int nRepeatYears;
    int nNextStage;
    int nTransferYear;
    int nLeaveYear;
    int nOutcome;
    CString strText;
    int nEntryMonth;
    int nExitMonth;
};

class CHistoryData
{
public:
    CHistoryData();
    virtual ~CHistoryData();

    void Reset();
    static void ResetStage(StageData& stage);
    void ResetPath();

    // Computes every stage on the path and returns the whole text. Throws
    // COleException, changing nothing, when the birth date is refused.
    const CString& MakeHistory();
    void CalcStages();
    int CalcElementary();
    int CalcStage(const StageData& prev, StageData& cur, LPCSTR pszName);
    static void CopyStage(const StageData& src, StageData& dst);

    int AgeAt(int nYear, int nMonth, int nDay) const;
    // The present age on the clock's date. Throws COleException E_FAIL for a
    // birth date that does not exist, lies before 1868 or after today.
    void GetCurrentAge(CString& strAge) const;

    // The history data file; defined with the program's settings files.
    BOOL Load();
    void Save();
    static void ParseStageRow(const CString& strRow, StageData& stage);
    static void FormatStageRow(const StageData& stage, CString& strRow);

    // Stage number n (1 to 8).
    StageData& Stage(int n) { return m_stage[n - 1]; }
    const StageData& Stage(int n) const { return m_stage[n - 1]; }

    int m_nBirthYear;
    int m_nBirthMonth;
    int m_nBirthDay;
    CString m_strHistoryText;
    StageData m_stage[STAGE_COUNT];
    CString m_strStageKey[STAGE_COUNT];
    BOOL m_bShowAge;
    // Stage 3 is a technical college (高専). The kind of course chosen names
    // the school, whatever length the one-year shortenings leave it.
    BOOL m_bTechnicalCollege;

private:
    void CheckBirthDate(int nYear, int nMonth, int nDay) const;
    LPCSTR DisplayName(int nStage) const;
    CString ExitLines(StageData& cur, LPCSTR pszName, bool bGraduateSchool) const;
    CString FinishPart(CString strPart, int nYear, int nMonth, int nDay, bool bReiwa) const;
};
