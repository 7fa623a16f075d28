# Checks that the public header declares every name of the version script:
# a C file taking the address of each name must compile with implicit
# declarations as errors. Arguments: VERSION_SCRIPT, C_COMPILER, INCLUDE_DIR, WORK_DIR.
file(READ ${VERSION_SCRIPT} script)
string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" "" script "${script}")
string(REGEX MATCH "global:(.*)local:" globals "${script}")
string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" names "${CMAKE_MATCH_1}")
list(REMOVE_DUPLICATES names)

set(source "#include <lumoboot.h>\n\nconst void *lumo_exported_names[] = {\n")
foreach(name IN LISTS names)
  string(APPEND source "    (const void *)&${name},\n")
endforeach()
string(APPEND source "};\n")
file(MAKE_DIRECTORY ${WORK_DIR})
file(WRITE ${WORK_DIR}/header_declares.c "${source}")
execute_process(
  COMMAND ${C_COMPILER} -std=c99 -Wall -Wextra -Werror -Werror=implicit-function-declaration
    -fsyntax-only -I${INCLUDE_DIR} ${WORK_DIR}/header_declares.c
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the public header does not declare every exported name:\n${err}")
endif()
list(LENGTH names count)
message(STATUS "the header declares all ${count} exported names")
