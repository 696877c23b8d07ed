// The dialog state file, "KesvarDlg.ini": the selection of every choice list
// and the state of every check box.
#include "KesvarDlg.h"

#include "KesvarApp.h"
#include "SettingsFiles.h"
#include "resource.h"

namespace {

const char kSection[] = "VantaroDLGデータ";

struct ComboKey
{
    LPCSTR pszKey;
    int CKesvarDlg::*pnIndex;
    CComboBox CKesvarDlg::*pCombo;
};

const ComboKey kComboKeys[] = {
    { "歴", &CKesvarDlg::m_nEra, &CKesvarDlg::m_cmbEra },
    { "最終学歴", &CKesvarDlg::m_nFinalLevel, &CKesvarDlg::m_cmbFinalLevel },
    { "最終学歴をどうした", &CKesvarDlg::m_nOutcome, &CKesvarDlg::m_cmbOutcome },
    { "高校は", &CKesvarDlg::m_nHighSchoolCourse, &CKesvarDlg::m_cmbHighSchoolCourse },
    { "専門学校は", &CKesvarDlg::m_nVocationalCourse, &CKesvarDlg::m_cmbVocationalCourse },
    { "大学は", &CKesvarDlg::m_nUniversityCourse, &CKesvarDlg::m_cmbUniversityCourse },
    { "進学・編入", &CKesvarDlg::m_nPath, &CKesvarDlg::m_cmbPath },
};

struct CheckKey
{
    LPCSTR pszKey;
    BOOL CKesvarDlg::*pbChecked;
};

const CheckKey kCheckKeys[] = {
    { "高校最終学年を飛び越えて大学へ", &CKesvarDlg::m_bSkipHighSchoolLastYear },
    { "大学最終学年を飛び越えて大学院へ", &CKesvarDlg::m_bSkipUniversityLastYear },
    { "大学は9月卒業または半年留年した", &CKesvarDlg::m_bUniversityHalfYear },
    { "大学院がいきなり博士課程で4年制", &CKesvarDlg::m_bDoctorDirect },
    { "修士課程1年短縮", &CKesvarDlg::m_bShortenMaster },
    { "博士課程1年短縮", &CKesvarDlg::m_bShortenDoctor },
    { "小学校で上級学年に編入した", &CKesvarDlg::m_bElementaryTransfer },
    { "中学校で上級学年に編入した", &CKesvarDlg::m_bJuniorHighTransfer },
    { "大学は秋季入学した", &CKesvarDlg::m_bUniversityAutumn },
    { "大学院は秋季入学した", &CKesvarDlg::m_bGraduateAutumn },
    { "年齢を表示する", &CKesvarDlg::m_bShowAge },
};

} // namespace

BOOL CKesvarDlg::LoadDialogState()
{
    CKesvarApp& app = GetKesvarApp();
    app.SetProfilePath(TRUE);
    // Every key from one save, however often another copy saves meanwhile.
    const CProfileSnapshot profile = app.ReadProfile();
    if (profile.GetProfileInt(kSection, INI_VERSION_KEY, 0) != INI_FILE_VERSION)
        return FALSE;
    for (const ComboKey& key : kComboKeys) {
        const CComboBox& combo = this->*key.pCombo;
        const int nCurrent = combo.GetCurSel();
        const int nIndex = profile.GetProfileInt(kSection, key.pszKey, nCurrent);
        // An index outside the list (a damaged file) keeps the current choice,
        // so every list keeps a selection.
        this->*key.pnIndex = nIndex >= 0 && nIndex < combo.GetCount() ? nIndex : nCurrent;
    }
    for (const CheckKey& key : kCheckKeys)
        this->*key.pbChecked = profile.GetProfileInt(kSection, key.pszKey, 0) != 0;
    return TRUE;
}

// One replacement of the file for all keys, as for the history data file.
void CKesvarDlg::SaveDialogState()
{
    CKesvarApp& app = GetKesvarApp();
    app.SetProfilePath(TRUE);
    std::vector<ProfileEntry> entries;
    const auto add = [&entries](LPCSTR pszKey, int nValue) {
        CString strValue;
        strValue.Format("%d", nValue);
        entries.push_back({ pszKey, strValue });
    };
    add(INI_VERSION_KEY, INI_FILE_VERSION);
    for (const ComboKey& key : kComboKeys)
        add(key.pszKey, this->*key.pnIndex);
    for (const CheckKey& key : kCheckKeys)
        add(key.pszKey, this->*key.pbChecked);
    app.WriteProfileSection(kSection, entries);
}
