# What both MinGW-w64 toolchain files share; they set CMAKE_SYSTEM_PROCESSOR
# and KESVAR_MINGW_TRIPLE first.
# The -posix compilers: the -win32 ones have no std::mutex, which GoogleTest needs.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER   ${KESVAR_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KESVAR_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${KESVAR_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KESVAR_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Only system DLLs beside the .exe: the C++ runtime and winpthreads go in statically.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# Release programs carry no symbols.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
