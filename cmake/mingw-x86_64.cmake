# Cross-compiling portelia for 64-bit Windows with Debian's mingw-w64.
# The shipped program is 32-bit (mingw-i686.cmake); this 64-bit build of the
# same sources is the one the tests run under Wine, which cannot run 32-bit
# code on these machines.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
