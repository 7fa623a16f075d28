# SPDX-License-Identifier: MIT
# Checks that the public header declares every name of the version script:
# a C file taking the address of each name must compile with implicit
# declarations as errors. Arguments: VERSION_SCRIPT, C_COMPILER, INCLUDE_DIR,
# GENERATED_INCLUDE_DIR (the build's generated headers), WORK_DIR.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/VersionScript.cmake)
lumo_read_version_script(${VERSION_SCRIPT})
set(names ${lumo_all_names})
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
    -fsyntax-only -I${INCLUDE_DIR} -I${GENERATED_INCLUDE_DIR} ${WORK_DIR}/header_declares.c
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the public header does not declare every exported name:\n${err}")
endif()
list(LENGTH names count)
message(STATUS "the header declares all ${count} exported names")
