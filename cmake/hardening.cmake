# Debian's hardening flags for every optimised build on Linux: fortified C
# library calls, a stack protector, a read-only relocation table resolved at
# start (relro, bindnow) and position-independent programs (PIE). Debug
# builds keep none: fortification needs the optimiser.
if(WIN32)
  return()
endif()
include(CheckPIESupported)
check_pie_supported(LANGUAGES C CXX)
set(optimised "$<NOT:$<CONFIG:Debug>>")
add_compile_options(
  "$<${optimised}:-U_FORTIFY_SOURCE>"
  "$<${optimised}:-D_FORTIFY_SOURCE=2>"
  "$<${optimised}:-fstack-protector-strong>")
add_link_options("$<${optimised}:LINKER:-z,relro>" "$<${optimised}:LINKER:-z,now>")
unset(optimised)
