// The history data file, "Kesvar.ini": the birth date as typed and the ten
// numbers of every stage.
#include "HistoryData.h"

#include "KesvarApp.h"
#include "Numbers.h"
#include "SettingsFiles.h"

namespace {

const char kSection[] = "Vantaroデータ";
const char kBirthdayKey[] = "誕生日";
const char kDefaultBirthday[] = "1980 1 1 0 0";
const char kDefaultStageRow[] = "0 0 0 0 0 0 0 0 0 0";

} // namespace

BOOL CHistoryData::Load()
{
    CKesvarApp& app = GetKesvarApp();
    app.SetProfilePath(FALSE);
    // Every key from one save, however often another copy saves meanwhile.
    const CProfileSnapshot profile = app.ReadProfile();
    if (profile.GetProfileInt(kSection, INI_VERSION_KEY, 0) != INI_FILE_VERSION)
        return FALSE;
    int nDropped = 0;
    int* const birthday[] = { &m_nBirthYear, &m_nBirthMonth, &m_nBirthDay, &nDropped, &nDropped };
    AfxReadNumbers(profile.GetProfileString(kSection, kBirthdayKey, kDefaultBirthday), birthday, 5);
    for (int n = 1; n <= STAGE_COUNT; ++n)
        ParseStageRow(profile.GetProfileString(kSection, m_strStageKey[n - 1], kDefaultStageRow), Stage(n));
    return TRUE;
}

// One replacement of the file for all keys, so that it never holds a mixture
// of two calculations.
void CHistoryData::Save()
{
    CKesvarApp& app = GetKesvarApp();
    app.SetProfilePath(FALSE);
    std::vector<ProfileEntry> entries;
    CString strValue;
    strValue.Format("%d", INI_FILE_VERSION);
    entries.push_back({ INI_VERSION_KEY, strValue });
    strValue.Format("%d %d %d %d %d", m_nBirthYear, m_nBirthMonth, m_nBirthDay, 0, 0);
    entries.push_back({ kBirthdayKey, strValue });
    for (int n = 1; n <= STAGE_COUNT; ++n) {
        FormatStageRow(Stage(n), strValue);
        entries.push_back({ m_strStageKey[n - 1], strValue });
    }
    app.WriteProfileSection(kSection, entries);
}
