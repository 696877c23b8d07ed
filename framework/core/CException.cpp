/*
 * Throws HRESULT failures as exceptions and words them as Japanese messages, with the code
 * appended as eight hex digits.
 */
#include "CException.h"

CString COleException::GetErrorMessage() const
{
    CString str;
    if (m_sc == E_FAIL)
        str = "日付が正しくありません。";
    else if (m_sc == E_INVALIDARG)
        str = "日付を変換できません。";
    else
        str = "エラーが発生しました。";
    CString code;
    code.Format("\r\n(エラー コード 0x%08lX)", static_cast<unsigned long>(m_sc));
    return str + code;
}

void AfxThrowOleException(HRESULT sc)
{
    throw COleException(sc);
}
