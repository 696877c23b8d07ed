// Resource ids of Dorvanta, for Dorvanta.rc and the C++ code alike.

#ifndef DORVANTA_RESOURCE_H
#define DORVANTA_RESOURCE_H

// System-menu command of the About item; the system uses the low four bits.
#define IDM_ABOUTBOX                    0x0010

#define IDD_ABOUTBOX                    100
#define IDS_ABOUTBOX                    101
#define IDD_TOOL_DIALOG                 102
#define IDR_MAINFRAME                   128

#define IDC_ERA                         1000
#define IDC_YEAR                        1001
#define IDC_RESULT                      1002

#endif // DORVANTA_RESOURCE_H
