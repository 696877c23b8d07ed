# GoogleTest for every build, and kesvar_add_gtest() to declare a test program.
#
#   kesvar_add_gtest(<name> SOURCES <files...> [LIBRARIES <libs...>])
#
# builds <name> linked with GTest::gtest_main and registers it with CTest.
# In the x64 Windows build CTest runs it through scripts/wine-run.
#
#   kesvar_add_dpi_test(<name> <dpi>)
#
# runs the x64 Windows test program <name> once more, in a Wine prefix of its
# own whose screen has <dpi> dots per inch (KESVAR_WINE_DPI tells the test).
include_guard(GLOBAL)

enable_testing()

if(CMAKE_CROSSCOMPILING)
    # Debian ships GoogleTest for Linux only; build its sources with MinGW.
    set(KESVAR_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(${KESVAR_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
else()
    find_package(GTest REQUIRED)
endif()

# Wine starts slowly, and a GUI test waits on real message loops.
set(KESVAR_TEST_TIMEOUT_WINDOWS 300)
set(KESVAR_TEST_TIMEOUT_NATIVE 120)

function(kesvar_add_gtest name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRARIES")
    if(arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "kesvar_add_gtest(${name}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
    endif()
    if(NOT arg_SOURCES)
        message(FATAL_ERROR "kesvar_add_gtest(${name}): no SOURCES")
    endif()

    add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} GTest::gtest_main)
    add_test(NAME ${name} COMMAND ${name})
    if(WIN32)
        set_tests_properties(${name} PROPERTIES TIMEOUT ${KESVAR_TEST_TIMEOUT_WINDOWS})
    else()
        set_tests_properties(${name} PROPERTIES TIMEOUT ${KESVAR_TEST_TIMEOUT_NATIVE})
    endif()
endfunction()

function(kesvar_add_dpi_test name dpi)
    if(NOT KESVAR_WINEPREFIX)
        return() # no build that runs here
    endif()
    add_test(NAME ${name}_${dpi}dpi
        COMMAND ${KESVAR_BASH} ${CMAKE_SOURCE_DIR}/scripts/wine-run ${KESVAR_WINEPREFIX}-${dpi}dpi
                $<TARGET_FILE:${name}>)
    set_tests_properties(${name}_${dpi}dpi PROPERTIES
        TIMEOUT ${KESVAR_TEST_TIMEOUT_WINDOWS}
        ENVIRONMENT KESVAR_WINE_DPI=${dpi})
endfunction()
