# SPDX-License-Identifier: MIT
# Compares the dynamic symbols a library defines with the global names of its
# version script: the same names, each under the node that lists it, none
# mangled, and each released node (a file RELEASED_DIR/<NODE>.txt, one name a
# line) still exactly as it was released. Arguments: LIBRARY, VERSION_SCRIPT,
# NM, RELEASED_DIR.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/VersionScript.cmake)
lumo_read_version_script(${VERSION_SCRIPT})

set(expected "")
foreach(node IN LISTS lumo_nodes)
  foreach(name IN LISTS lumo_node_${node})
    list(APPEND expected "${name}@${node}")
  endforeach()
endforeach()
list(SORT expected)
set(names_twice ${lumo_all_names})
list(REMOVE_DUPLICATES names_twice)
list(LENGTH names_twice distinct)
list(LENGTH lumo_all_names total)
if(NOT distinct EQUAL total)
  message(FATAL_ERROR "a name is listed in more than one version node")
endif()

execute_process(COMMAND ${NM} -D --defined-only --format=posix ${LIBRARY}
  OUTPUT_VARIABLE nm_out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${nm_out}")
set(actual "")
foreach(line IN LISTS lines)
  # "name@@NODE type value size"; a node itself is an absolute symbol.
  if(line MATCHES "^([^ @]+)(@@?([^ ]*))? ([A-Za-z]) ")
    set(name "${CMAKE_MATCH_1}")
    set(node "${CMAKE_MATCH_3}")
    if(NOT CMAKE_MATCH_4 STREQUAL "A")
      if(name MATCHES "^_Z")
        message(FATAL_ERROR "mangled name exported: ${name}")
      endif()
      list(APPEND actual "${name}@${node}")
    endif()
  endif()
endforeach()
list(SORT actual)
list(REMOVE_DUPLICATES actual)

set(missing ${expected})
list(REMOVE_ITEM missing ${actual} "")
set(extra ${actual})
list(REMOVE_ITEM extra ${expected} "")
if(missing OR extra)
  message(FATAL_ERROR "exports differ from the version script (name@node)\n"
    "  not exported: ${missing}\n  not listed: ${extra}")
endif()

file(GLOB released ${RELEASED_DIR}/*.txt)
foreach(file IN LISTS released)
  get_filename_component(node_file ${file} NAME)
  string(REGEX REPLACE "\\.txt$" "" node "${node_file}")
  file(STRINGS ${file} frozen REGEX "^[A-Za-z_]")
  list(SORT frozen)
  if(NOT "${frozen}" STREQUAL "${lumo_node_${node}}")
    set(gone ${frozen})
    list(REMOVE_ITEM gone ${lumo_node_${node}} "")
    set(added ${lumo_node_${node}})
    list(REMOVE_ITEM added ${frozen} "")
    message(FATAL_ERROR "released version node ${node} changed: a new name belongs in a new node\n"
      "  removed: ${gone}\n  added: ${added}")
  endif()
endforeach()

list(LENGTH actual count)
list(LENGTH lumo_nodes node_count)
message(STATUS "${count} exported names in ${node_count} version nodes match the version script")
