# Fails when an x86 executable imports one of msvcrt's 32-bit time functions
# (their names carry no 64): those stop working in January 2038.
#
#   cmake -DOBJDUMP=<objdump> -DEXECUTABLE=<file> -P CheckTimeImports.cmake
execute_process(COMMAND ${OBJDUMP} -p ${EXECUTABLE}
    OUTPUT_VARIABLE imports RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} -p ${EXECUTABLE} failed")
endif()
set(pattern "(_?(time|mktime|localtime|gmtime|ctime|difftime|mkgmtime|ftime|utime|futime|wctime|wutime)(32)?(_s)?)")
string(REGEX MATCHALL "\t[0-9a-f]+\t *[0-9]+ +${pattern}\n" found "${imports}")
if(found)
    string(REGEX REPLACE "[\t\n ]+" " " found "${found}")
    message(FATAL_ERROR "${EXECUTABLE} imports 32-bit time functions:${found}")
endif()
