# kesvar_check_size(<target> <bytes>): a Windows release program larger than
# the size the read-me promises fails to build, so that a change which brings
# a large part of the runtime along is seen at once, in x86 and x64 alike.
include_guard(GLOBAL)

set(KESVAR_SIZE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/CheckExecutableSize.cmake)

function(kesvar_check_size target bytes)
    if(WIN32 AND CMAKE_BUILD_TYPE STREQUAL "Release")
        add_custom_command(TARGET ${target} POST_BUILD
            COMMAND ${CMAKE_COMMAND} -DEXECUTABLE=$<TARGET_FILE:${target}> -DLIMIT=${bytes}
                    -P ${KESVAR_SIZE_SCRIPT}
            VERBATIM)
    endif()
endfunction()
