// A growable array of strings, indexed from 0.
#pragma once

#include "CString.h"

#include <vector>

// Keeps strings in the order added, duplicates included; Add returns the new string's index, and
// reading outside the range, even at a negative index, throws std::out_of_range.
class CStringArray
{
public:
    int GetSize() const { return static_cast<int>(m_items.size()); }
    int Add(const CString& str)
    {
        m_items.push_back(str);
        return GetSize() - 1;
    }
    const CString& GetAt(int nIndex) const { return m_items.at(static_cast<size_t>(nIndex)); }
    const CString& operator[](int nIndex) const { return GetAt(nIndex); }
    void RemoveAll() { m_items.clear(); }

private:
    std::vector<CString> m_items;
};
