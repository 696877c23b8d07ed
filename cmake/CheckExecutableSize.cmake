# Fails when an executable is larger than LIMIT bytes.
#
#   cmake -DEXECUTABLE=<file> -DLIMIT=<bytes> -P CheckExecutableSize.cmake
file(SIZE ${EXECUTABLE} size)
if(size GREATER LIMIT)
    math(EXPR over "${size} - ${LIMIT}")
    message(FATAL_ERROR "${EXECUTABLE} is ${size} bytes, ${over} over its limit of ${LIMIT}")
endif()
