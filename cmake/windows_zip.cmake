# Makes the Windows release zip:
#   cmake -DEXE=... -DREADME=... -DOUT=... [-DSTRIP=...] -P windows_zip.cmake
# The README goes in Shift-JIS with CR LF line ends, as Japanese Windows reads it.
get_filename_component(out_dir "${OUT}" DIRECTORY)
set(stage "${out_dir}/windows-zip")
file(REMOVE_RECURSE "${stage}")
file(MAKE_DIRECTORY "${stage}")
file(COPY "${EXE}" DESTINATION "${stage}")
get_filename_component(exe_name "${EXE}" NAME)
if(STRIP)
  execute_process(COMMAND "${STRIP}" "${stage}/${exe_name}")
endif()
file(READ "${README}" text)
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${stage}/README.utf8" "${text}")
execute_process(COMMAND iconv -f UTF-8 -t CP932 "${stage}/README.utf8"
                OUTPUT_FILE "${stage}/README.txt" RESULT_VARIABLE converted)
if(NOT converted EQUAL 0)
  message(FATAL_ERROR "README could not be converted to Shift-JIS")
endif()
file(REMOVE "${stage}/README.utf8")
file(REMOVE "${OUT}")
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf "${OUT}" --format=zip "${exe_name}" README.txt
                WORKING_DIRECTORY "${stage}" RESULT_VARIABLE zipped)
if(NOT zipped EQUAL 0)
  message(FATAL_ERROR "could not make ${OUT}")
endif()
