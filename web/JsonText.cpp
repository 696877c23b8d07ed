/*
 * Appends JSON tokens to one string; Separate runs ahead of each value and decides from two flags
 * whether a comma comes first. The caller keeps keys, values and closings in order.
 */
#include "JsonText.h"

#include "ResultFormat.h"

#include <cstring>

void JsonText::Separate()
{
    if (!m_bFirst && !m_bAfterKey)
        m_strText += ',';
    m_bFirst = false;
    m_bAfterKey = false;
}

JsonText& JsonText::Open(char c)
{
    Separate();
    m_strText += c;
    m_bFirst = true;
    return *this;
}

JsonText& JsonText::Close(char c)
{
    m_strText += c;
    // A closed container is itself a value, so a sibling after it needs a comma, even after an
    // empty one.
    m_bFirst = false;
    return *this;
}

JsonText& JsonText::Key(const char* pszName)
{
    String(pszName);
    m_strText += ':';
    m_bAfterKey = true;
    return *this;
}

JsonText& JsonText::String(const char* pszText)
{
    Separate();
    AppendJsonString(m_strText, pszText, std::strlen(pszText));
    return *this;
}

JsonText& JsonText::Number(long long nValue)
{
    Separate();
    m_strText += std::to_string(nValue);
    return *this;
}

JsonText& JsonText::Null()
{
    Separate();
    m_strText += "null";
    return *this;
}

JsonText& JsonText::Bool(bool bValue)
{
    Separate();
    m_strText += bValue ? "true" : "false";
    return *this;
}
