# SPDX-License-Identifier: MIT
# Runs Doxygen over the public headers and checks the result: every exported
# name of the version script is documented, and Doxygen reports nothing: an
# undocumented record, field, constant or macro fails, as a fault in a
# comment does.
# Arguments: DOXYGEN, DOXYFILE (the configured one), OUTPUT_DIR, VERSION_SCRIPT.
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/VersionScript.cmake)
lumo_read_version_script(${VERSION_SCRIPT})

# A failed check leaves no reference behind, so the build does not take it
# for done.
function(fail message)
  file(REMOVE_RECURSE ${OUTPUT_DIR}/html)
  message(FATAL_ERROR "${message}")
endfunction()

file(REMOVE_RECURSE ${OUTPUT_DIR}/html ${OUTPUT_DIR}/xml)
file(MAKE_DIRECTORY ${OUTPUT_DIR})
set(log ${OUTPUT_DIR}/warnings.log)
file(WRITE ${OUTPUT_DIR}/Doxyfile.run
  "@INCLUDE = ${DOXYFILE}\nOUTPUT_DIRECTORY = ${OUTPUT_DIR}\nWARN_LOGFILE = ${log}\n")
execute_process(COMMAND ${DOXYGEN} ${OUTPUT_DIR}/Doxyfile.run
  WORKING_DIRECTORY ${OUTPUT_DIR} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  fail("doxygen failed")
endif()

file(READ ${OUTPUT_DIR}/xml/index.xml index)
set(undocumented)
foreach(name IN LISTS lumo_all_names)
  if(NOT index MATCHES "kind=\"(function|variable)\"><name>${name}</name>")
    list(APPEND undocumented ${name})
  endif()
endforeach()
if(undocumented)
  list(JOIN undocumented "\n  " undocumented)
  fail("exported but not documented in the public headers:\n  ${undocumented}")
endif()

file(READ ${log} warnings)
string(STRIP "${warnings}" warnings)
if(warnings)
  fail("Doxygen warned about the header comments:\n${warnings}")
endif()
list(LENGTH lumo_all_names count)
message(STATUS "all ${count} exported names documented: ${OUTPUT_DIR}/html/index.html")
