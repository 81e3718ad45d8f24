# Cross-compiling portelia for 32-bit Windows with Debian's mingw-w64.
# The vendor's reader library is a 32-bit library, so the program is too.
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
