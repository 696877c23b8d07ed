# Cross build for x86 Windows with Debian's MinGW-w64: the shipping build.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KESVAR_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/MingwToolchain.cmake)
