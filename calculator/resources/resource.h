// Resource ids of Kesvar. Included by Kesvar.rc and by the C++ code, so it holds
// nothing but plain #defines that both windres and the compiler understand.

#ifndef KESVAR_RESOURCE_H
#define KESVAR_RESOURCE_H

// System-menu command of the About item; the low four bits stay clear because
// the system uses them in WM_SYSCOMMAND.
#define IDM_ABOUTBOX                    0x0010

#define IDD_ABOUTBOX                    100
#define IDS_ABOUTBOX                    101
#define IDD_KESVAR_DIALOG               102
#define IDR_MAINFRAME                   128

// Controls of the main dialog.
#define IDC_ERA                         1000
#define IDC_BIRTH_YEAR                  1001
#define IDC_BIRTH_MONTH                 1002
#define IDC_BIRTH_DAY                   1003
#define IDC_HISTORY                     1004
#define IDC_FINAL_LEVEL                 1005
#define IDC_OUTCOME                     1006
#define IDC_ELEMENTARY_RETAKE           1007
#define IDC_ELEMENTARY_REPEAT           1008
#define IDC_JUNIOR_HIGH_RETAKE          1009
#define IDC_JUNIOR_HIGH_REPEAT          1010
#define IDC_HIGH_SCHOOL_RETAKE          1011
#define IDC_HIGH_SCHOOL_REPEAT          1012
#define IDC_VOCATIONAL_RETAKE           1013
#define IDC_VOCATIONAL_REPEAT           1014
#define IDC_JUNIOR_COLLEGE_RETAKE       1015
#define IDC_JUNIOR_COLLEGE_REPEAT       1016
#define IDC_UNIVERSITY_RETAKE           1017
#define IDC_UNIVERSITY_REPEAT           1018
#define IDC_MASTER_RETAKE               1019
#define IDC_MASTER_REPEAT               1020
#define IDC_DOCTOR_RETAKE               1021
#define IDC_DOCTOR_REPEAT               1022
#define IDC_HISTORY_GROUP               1023
#define IDC_PARTICLE                    1024
#define IDC_CONVERTER                   1025
#define IDC_HIGH_SCHOOL_COURSE          1026
#define IDC_UNIVERSITY_COURSE           1027
#define IDC_DOCTOR_DIRECT               1028
#define IDC_VOCATIONAL_COURSE           1029
#define IDC_PATH                        1030
#define IDC_SKIP_HIGH_SCHOOL_LAST_YEAR  1031
#define IDC_SKIP_UNIVERSITY_LAST_YEAR   1032
#define IDC_SHORTEN_MASTER              1033
#define IDC_SHORTEN_DOCTOR              1034
#define IDC_FILE_OUTPUT                 1035
#define IDC_VERSION                     1036
#define IDC_ELEMENTARY_TRANSFER         1037
#define IDC_JUNIOR_HIGH_TRANSFER        1038
#define IDC_UNIVERSITY_HALF_YEAR        1039
// 1040 is not used.
#define IDC_LINK                        1041
#define IDC_UNIVERSITY_AUTUMN           1042
#define IDC_GRADUATE_AUTUMN             1043
#define IDC_SHOW_AGE                    1044
#define IDC_RESET                       1045

#endif // KESVAR_RESOURCE_H
