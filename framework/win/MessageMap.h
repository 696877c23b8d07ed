// Message maps: a static table of entries per class, searched from the most
// derived class to its bases. Each entry's function casts the window back to
// the class that declared the entry and calls its handler.
#pragma once

#include "AfxTypes.h"

// Builds the tables that CWnd::Dispatch searches. A class puts DECLARE_MESSAGE_MAP in its
// definition, and in one source file BEGIN_MESSAGE_MAP, its ON_ entries and END_MESSAGE_MAP, which
// together form the body of GetThisMessageMap. An entry pairs a message with a small function that
// unpacks wParam and lParam for the handler. The virtual GetMessageMap gives the search its start,
// and the base function stored in each map leads it onwards.
class CWnd;

struct AFX_MSGMAP_ENTRY
{
    UINT nMessage;
    UINT nCode; // notification code, for WM_COMMAND entries
    UINT nID;   // control or command id, for WM_COMMAND entries
    // Null only in the entry that ends the table; the search stops there.
    LRESULT (*pfn)(CWnd* pWnd, WPARAM wParam, LPARAM lParam);
};

struct AFX_MSGMAP
{
    // A function rather than a pointer to the map, so the base's map is built when first asked
    // for, whatever the order of source files. Null ends the chain.
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Colour requests that a parent hands back to the control they concern.
const UINT WM_REFLECT_BASE = 0xBC00;

// Leaves the class in its public section, so members after it need their own access specifier. The
// static function can be named by a derived class's map; the virtual one finds the map of the
// object's real class.
#define DECLARE_MESSAGE_MAP()                                                                                  \
public:                                                                                                        \
    static const AFX_MSGMAP* GetThisMessageMap();                                                              \
    const AFX_MSGMAP* GetMessageMap() const override { return GetThisMessageMap(); }

// Opens a function and an array and closes neither, so only entries may follow until
// END_MESSAGE_MAP. The two typedefs serve the later macros. baseClass should be the direct base:
// naming a more distant one leaves out the handlers of the classes between.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                                 \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                                            \
    {                                                                                                          \
        typedef theClass ThisClass;                                                                            \
        typedef baseClass TheBaseClass;                                                                        \
        static const AFX_MSGMAP_ENTRY entries[] = {

// Adds the ending entry, closes the array and links the map to that of the base class.
#define END_MESSAGE_MAP()                                                                                      \
    { 0, 0, 0, nullptr }                                                                                       \
    }                                                                                                          \
    ;                                                                                                          \
    static const AFX_MSGMAP map = { &TheBaseClass::GetThisMessageMap, entries };                              \
    return &map;                                                                                               \
    }

// The lambda captures nothing, so it converts to a plain function pointer. Being written inside a
// member function, it may call private handlers. The downcast holds because an object reaches this
// table only through its own class or a derived one. A comma in body must stand inside
// parentheses, or the preprocessor splits the argument.
#define AFX_HANDLER(body) [](CWnd * pWnd, WPARAM wParam, LPARAM lParam) -> LRESULT {                             \
    (void)wParam;                                                                                              \
    (void)lParam;                                                                                              \
    ThisClass* pThis = static_cast<ThisClass*>(pWnd);                                                          \
    body;                                                                                                      \
}

#define ON_COMMAND_CODE(code, id, memberFxn) { WM_COMMAND, (code), (id), AFX_HANDLER(pThis->memberFxn(); return 0) },
// Code 0 is what a menu item sends. BN_CLICKED is 0 as well, so this entry also answers a click on
// a button with that id.
#define ON_COMMAND(id, memberFxn) ON_COMMAND_CODE(0, id, memberFxn)
#define ON_BN_CLICKED(id, memberFxn) ON_COMMAND_CODE(BN_CLICKED, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_COMMAND_CODE(CBN_SELCHANGE, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_COMMAND_CODE(EN_CHANGE, id, memberFxn)

// The handler gets wParam unmasked; the system uses its low four bits itself, so they must be
// masked off before a comparison with an SC_ value.
#define ON_WM_SYSCOMMAND()                                                                                     \
    { WM_SYSCOMMAND, 0, 0, AFX_HANDLER(pThis->OnSysCommand(static_cast<UINT>(wParam), lParam); return 0) },
#define ON_WM_PAINT() { WM_PAINT, 0, 0, AFX_HANDLER(pThis->OnPaint(); return 0) },
#define ON_WM_QUERYDRAGICON()                                                                                  \
    { WM_QUERYDRAGICON, 0, 0, AFX_HANDLER(return reinterpret_cast<LRESULT>(pThis->OnQueryDragIcon())) },
// The message counts as handled once OnClose returns, so the window closes only if the handler
// sees to it.
#define ON_WM_CLOSE() { WM_CLOSE, 0, 0, AFX_HANDLER(pThis->OnClose(); return 0) },
#define ON_WM_HELPINFO()                                                                                       \
    { WM_HELP, 0, 0, AFX_HANDLER(return pThis->OnHelpInfo(reinterpret_cast<HELPINFO*>(lParam))) },
// The coordinates are signed 16-bit values: a low word of 0xFFFB means -5, and without the cast to
// short it would read 65531.
#define ON_WM_LBUTTONDOWN()                                                                                    \
    { WM_LBUTTONDOWN, 0, 0,                                                                                    \
      AFX_HANDLER(pThis->OnLButtonDown(static_cast<UINT>(wParam),                                              \
                                       POINT{ static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)) }); \
                  return 0) },
// The handler's result is passed back, since TRUE tells the system that the cursor has been set.
// The low word is the hit-test code, the high word the mouse message.
#define ON_WM_SETCURSOR()                                                                                      \
    { WM_SETCURSOR, 0, 0,                                                                                      \
      AFX_HANDLER(return pThis->OnSetCursor(reinterpret_cast<HWND>(wParam), LOWORD(lParam), HIWORD(lParam))) },
// The pointer is null when the system asks in general and not about one key.
#define ON_WM_GETDLGCODE()                                                                                     \
    { WM_GETDLGCODE, 0, 0, AFX_HANDLER(return pThis->OnGetDlgCode(reinterpret_cast<MSG*>(lParam))) },
#define ON_WM_DPICHANGED_AFTERPARENT()                                                                         \
    { WM_DPICHANGED_AFTERPARENT, 0, 0, AFX_HANDLER(pThis->OnDpiChangedAfterParent(); return 0) },
// Listens for the shifted number, so a WM_CTLCOLORSTATIC that a window gets from its own children
// does not match. The brush returned by CtlColor becomes the message's result.
#define ON_WM_CTLCOLOR_REFLECT()                                                                               \
    { WM_REFLECT_BASE + WM_CTLCOLORSTATIC, 0, 0,                                                               \
      AFX_HANDLER(return reinterpret_cast<LRESULT>(pThis->CtlColor(reinterpret_cast<HDC>(wParam), CTLCOLOR_STATIC))) },
