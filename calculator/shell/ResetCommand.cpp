// The Reset command: every input back to its default, after a question.
#include "KesvarDlg.h"

void CKesvarDlg::OnBnClickedReset()
{
    if (MessageBox("入力値をリセットします。よろしいですか？", "リセット", MB_YESNO | MB_DEFBUTTON1) == IDYES)
        ResetInputs();
}
