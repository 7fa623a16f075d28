# SPDX-License-Identifier: MIT
# Runs Doxygen over the public headers and checks the result: every exported
# name of the version script is documented, and Doxygen reports nothing but
# undocumented record fields and constants (a fault in a comment fails).
# Arguments: DOXYGEN, DOXYFILE (the configured one), OUTPUT_DIR, VERSION_SCRIPT.
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/VersionScript.cmake)
lumo_read_version_script(${VERSION_SCRIPT})

file(REMOVE_RECURSE ${OUTPUT_DIR}/html ${OUTPUT_DIR}/xml)
file(MAKE_DIRECTORY ${OUTPUT_DIR})
set(log ${OUTPUT_DIR}/warnings.log)
file(WRITE ${OUTPUT_DIR}/Doxyfile.run
  "@INCLUDE = ${DOXYFILE}\nOUTPUT_DIRECTORY = ${OUTPUT_DIR}\nWARN_LOGFILE = ${log}\n")
execute_process(COMMAND ${DOXYGEN} ${OUTPUT_DIR}/Doxyfile.run
  WORKING_DIRECTORY ${OUTPUT_DIR} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "doxygen failed")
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
  message(FATAL_ERROR "exported but not documented in the public headers:\n  ${undocumented}")
endif()

file(STRINGS ${log} warnings REGEX "warning:")
set(faults)
foreach(line IN LISTS warnings)
  if(NOT line MATCHES "is not documented\\.$")
    list(APPEND faults "${line}")
  endif()
endforeach()
if(faults)
  list(JOIN faults "\n" faults)
  message(FATAL_ERROR "Doxygen found faults in the header comments:\n${faults}")
endif()
list(LENGTH lumo_all_names count)
message(STATUS "all ${count} exported names documented: ${OUTPUT_DIR}/html/index.html")
