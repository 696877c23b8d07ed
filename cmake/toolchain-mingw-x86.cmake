# Cross build for x86 Windows with Debian's MinGW-w64: the shipping build.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KESVAR_MINGW_TRIPLE i686-w64-mingw32)
# MinGW-w64 gives x86 programs msvcrt's 32-bit time_t unless asked for the
# 64-bit one; 32 bits run out in January 2038. For every target, GoogleTest
# included, so all of them agree on the size.
set(CMAKE_C_FLAGS_INIT "-D__MINGW_USE_VC2005_COMPAT")
set(CMAKE_CXX_FLAGS_INIT "-D__MINGW_USE_VC2005_COMPAT")
include(${CMAKE_CURRENT_LIST_DIR}/MingwToolchain.cmake)
