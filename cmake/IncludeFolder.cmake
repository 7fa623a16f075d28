# SPDX-License-Identifier: MIT
# lumo_include_folder(TARGET target NAME name FOLDER dir)
#
# Gives TARGET, and everything that links it, the headers of FOLDER as
# "NAME/header.hpp", and nothing beside them: the include folder it adds (in
# the build tree) holds one link, NAME, to FOLDER. So a folder's neighbours
# stay out of reach of those who include it: the tools reach src/support/
# but no family of src/, and tools/common/ but no other tool.
function(lumo_include_folder)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "TARGET;NAME;FOLDER" "")
  if(NOT arg_TARGET OR NOT arg_NAME OR NOT arg_FOLDER)
    message(FATAL_ERROR "lumo_include_folder needs TARGET, NAME and FOLDER")
  endif()
  set(root ${CMAKE_CURRENT_BINARY_DIR}/include-${arg_NAME})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${arg_FOLDER} ${root}/${arg_NAME} SYMBOLIC)
  target_include_directories(${arg_TARGET} PUBLIC ${root})
endfunction()
