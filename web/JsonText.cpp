#include "JsonText.h"

#include <cstdio>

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
    m_strText += '"';
    for (const char* p = pszText; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\') {
            m_strText += '\\';
            m_strText += *p;
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            m_strText += escape;
        } else {
            m_strText += *p;
        }
    }
    m_strText += '"';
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
