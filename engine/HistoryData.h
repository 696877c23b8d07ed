// The history model: a person's schooling inputs and the résumé lines that
// follow from them.
#pragma once

#include "CString.h"
#include "HistoryRecord.h"

#include <vector>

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
    int nEntryMonth;
    int nExitMonth;
};

// Why a birth date is refused.
enum {
    BIRTH_ACCEPTED = 0,
    BIRTH_IMPOSSIBLE,   // no such day
    BIRTH_BEFORE_1868,  // before the first era of the table
    BIRTH_AFTER_TODAY
};

class CHistoryData
{
public:
    CHistoryData();
    virtual ~CHistoryData();

    void Reset();
    static void ResetStage(StageData& stage);
    void ResetPath();

    // Computes every stage on the path into the lines and the present age.
    // Returns BIRTH_ACCEPTED, or why the birth date is refused; a refused
    // date changes nothing.
    int MakeRecords();
    // MakeRecords, and the result box's text formatted from the records.
    // Throws COleException E_FAIL, changing nothing, when the birth date is
    // refused.
    const CString& MakeHistory();
    void CalcStages();
    int CalcElementary();
    int CalcStage(const StageData& prev, StageData& cur, LPCSTR pszName, int nStage);
    static void CopyStage(const StageData& src, StageData& dst);

    int AgeAt(int nYear, int nMonth, int nDay) const;
    // Why the birth date is refused on the clock's date, or BIRTH_ACCEPTED.
    int CheckBirthDate() const;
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
    // The lines and the present age of the last history made.
    std::vector<HistoryLine> m_lines;
    PresentAge m_presentAge;
    StageData m_stage[STAGE_COUNT];
    CString m_strStageKey[STAGE_COUNT];
    BOOL m_bShowAge;
    // Stage 3 is a technical college (高専). The kind of course chosen names
    // the school, whatever length the one-year shortenings leave it.
    BOOL m_bTechnicalCollege;

private:
    int CheckBirthDate(int nYear, int nMonth, int nDay) const;
    PresentAge PresentAgeOn(int nYear, int nMonth, int nDay) const;
    LPCSTR DisplayName(int nStage) const;
    void AddLine(int nYear, int nMonth, bool bDated, int nStage, int nEvent, CString strEvent);
    void AddExitLines(StageData& cur, LPCSTR pszName, int nStage, bool bGraduateSchool);
    void FinishPart(size_t nFirstLine, int nYear, int nMonth, int nDay, bool bReiwa);
};
