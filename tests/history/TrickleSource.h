// A byte source that hands out one byte at a time, so that a reader crosses
// every boundary of its buffer and never holds a whole line.
#pragma once

#include "Csv.h"

#include <string>

class CTrickleSource : public CByteSource
{
public:
    explicit CTrickleSource(const std::string& strData) : m_strData(strData) {}
    long long Read(char* pBuffer, size_t nMax) override
    {
        if (m_nPos == m_strData.size() || nMax == 0)
            return 0;
        *pBuffer = m_strData[m_nPos++];
        return 1;
    }

private:
    std::string m_strData;
    size_t m_nPos = 0;
};
