# kesvar_check_time_imports(<target>): in the x86 build, a program that
# imports one of msvcrt's 32-bit time functions fails to build.
include_guard(GLOBAL)

set(KESVAR_TIME_IMPORTS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/CheckTimeImports.cmake)

function(kesvar_check_time_imports target)
    if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
        add_custom_command(TARGET ${target} POST_BUILD
            COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DEXECUTABLE=$<TARGET_FILE:${target}>
                    -P ${KESVAR_TIME_IMPORTS_SCRIPT}
            VERBATIM)
    endif()
endfunction()
