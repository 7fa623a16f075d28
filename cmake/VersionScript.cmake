# SPDX-License-Identifier: MIT
# Reads a linker version script (src/lumoboot.map) into its nodes, for the
# checks of the exported names (tests/abi) and of their documentation (docs).
#   lumo_read_version_script(FILE)
# sets, in the caller's scope:
#   lumo_nodes            the node names in the order they appear
#   lumo_node_<NODE>      the global names of each node, sorted
#   lumo_all_names        every global name of the script, sorted
function(lumo_read_version_script file)
  file(READ ${file} script)
  string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" "" script "${script}")
  # Semicolons would split CMake lists: the names need no separator.
  string(REPLACE ";" " " script "${script}")
  string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_.]*[ \t\r\n]*{[^}]*}" blocks "${script}")
  set(nodes "")
  set(all "")
  foreach(block IN LISTS blocks)
    string(REGEX MATCH "^([A-Za-z_][A-Za-z0-9_.]*)[ \t\r\n]*{(.*)}$" _ "${block}")
    set(node "${CMAKE_MATCH_1}")
    set(body "${CMAKE_MATCH_2}")
    # Only the global part lists names; "local: *;" hides the rest.
    string(REGEX REPLACE "local:.*" "" body "${body}")
    string(REGEX REPLACE ".*global:" "" body "${body}")
    string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" names "${body}")
    list(SORT names)
    list(REMOVE_DUPLICATES names)
    list(APPEND nodes ${node})
    list(APPEND all ${names})
    set(lumo_node_${node} "${names}" PARENT_SCOPE)
  endforeach()
  if(NOT nodes)
    message(FATAL_ERROR "no version node found in ${file}")
  endif()
  list(SORT all)
  set(lumo_nodes "${nodes}" PARENT_SCOPE)
  set(lumo_all_names "${all}" PARENT_SCOPE)
endfunction()
