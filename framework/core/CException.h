// The framework's exceptions. A command handler that lets one escape has it
// reported in a message box by the window layer.
#pragma once

#include "AfxTypes.h"
#include "CString.h"

class CException
{
public:
    virtual ~CException() = default;
    virtual CString GetErrorMessage() const = 0;
};

// A failure described by an HRESULT error code.
class COleException : public CException
{
public:
    explicit COleException(HRESULT sc) : m_sc(sc) {}
    CString GetErrorMessage() const override;

    HRESULT m_sc;
};

[[noreturn]] void AfxThrowOleException(HRESULT sc);
