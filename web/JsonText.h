// Builds JSON text: objects, arrays, strings and whole numbers.
#pragma once

#include <string>

class JsonText
{
public:
    JsonText& BeginObject() { return Open('{'); }
    JsonText& EndObject() { return Close('}'); }
    JsonText& BeginArray() { return Open('['); }
    JsonText& EndArray() { return Close(']'); }
    JsonText& Key(const char* pszName);
    // The text's bytes are UTF-8 and are copied as they are.
    JsonText& String(const char* pszText);
    JsonText& Number(long long nValue);
    JsonText& Null();
    JsonText& Bool(bool bValue);

    const std::string& Text() const { return m_strText; }

private:
    JsonText& Open(char c);
    JsonText& Close(char c);
    void Separate();

    std::string m_strText;
    bool m_bFirst = true;  // no value yet in the innermost object or array
    bool m_bAfterKey = false;
};
