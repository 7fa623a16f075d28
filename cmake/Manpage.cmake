# SPDX-License-Identifier: MIT
# lumo_add_manpage(TARGET target DESCRIPTION text [SECTION n] [INCLUDE file]
#                  [COMMANDS words...] [MENTIONS words...] [OMITS words...])
#
# Generates the manual page TARGET.SECTION (section 1 by default) at build
# time from the program's --help and --version texts with help2man, installs
# it under the man folder and, with the tests, adds a test that man renders it
# without a warning. DESCRIPTION is the one line of the NAME section; INCLUDE a
# help2man include file with further sections (such as EXIT STATUS or
# ENVIRONMENT). COMMANDS names the program's commands (such as "tree check"
# or "diff"): the page gets a COMMANDS section with the --help text of each.
# Of the --version text the page takes only the first line, the name and
# version; the lines after it describe one build and would land under
# OPTIONS. With the tests, the page must name each of MENTIONS (such as an
# option) and none of OMITS. Optional: without help2man no page is made, with
# one configure message. A cross build runs the program through
# CMAKE_CROSSCOMPILING_EMULATOR and skips the page, with a message, when it
# has none.
set(LUMO_MANPAGE_COMMANDS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/ManpageCommands.cmake)

function(lumo_add_manpage)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "TARGET;DESCRIPTION;SECTION;INCLUDE" "COMMANDS;MENTIONS;OMITS")
  if(NOT arg_TARGET OR NOT arg_DESCRIPTION)
    message(FATAL_ERROR "lumo_add_manpage needs TARGET and DESCRIPTION")
  endif()
  if(NOT arg_SECTION)
    set(arg_SECTION 1)
  endif()
  find_program(LUMO_HELP2MAN help2man)
  if(NOT LUMO_HELP2MAN)
    message(STATUS "help2man not found: no manual page for ${arg_TARGET}")
    return()
  endif()
  if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    message(STATUS "Cross build without CMAKE_CROSSCOMPILING_EMULATOR: no manual page for ${arg_TARGET}")
    return()
  endif()

  # help2man takes one program to run: a small script puts the emulator, if
  # any, before the built program, and gives help2man the first line of
  # --version only.
  set(runner ${CMAKE_CURRENT_BINARY_DIR}/${arg_TARGET}-for-help2man.sh)
  list(JOIN CMAKE_CROSSCOMPILING_EMULATOR "\" \"" emulator)
  if(emulator)
    set(emulator "\"${emulator}\" ")
  endif()
  set(program "${emulator}\"$<TARGET_FILE:${arg_TARGET}>\"")
  file(GENERATE OUTPUT ${runner}
    CONTENT "#!/bin/sh\nif [ \"$*\" = --version ]; then\n  version=$(${program} --version) || exit\n  printf '%s\\n' \"$version\" | sed 1q\n  exit\nfi\nexec ${program} \"$@\"\n"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

  set(page ${CMAKE_CURRENT_BINARY_DIR}/${arg_TARGET}.${arg_SECTION})
  set(include_args "")
  set(includes "")
  if(arg_COMMANDS)
    # Before INCLUDE: help2man orders the sections it does not know as they
    # come, so COMMANDS follows OPTIONS.
    set(commands_include ${CMAKE_CURRENT_BINARY_DIR}/${arg_TARGET}-commands.h2m)
    list(JOIN arg_COMMANDS "|" commands)
    add_custom_command(OUTPUT ${commands_include}
      COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${CMAKE_COMMAND} -DRUNNER=${runner} -DPROGRAM=${arg_TARGET}
        -DCOMMANDS=${commands} -DOUTPUT=${commands_include} -P ${LUMO_MANPAGE_COMMANDS_SCRIPT}
      DEPENDS ${arg_TARGET} ${runner} ${LUMO_MANPAGE_COMMANDS_SCRIPT}
      COMMENT "Commands of the manual page ${arg_TARGET}.${arg_SECTION}"
      VERBATIM)
    list(APPEND includes ${commands_include})
  endif()
  if(arg_INCLUDE)
    get_filename_component(arg_INCLUDE ${arg_INCLUDE} ABSOLUTE)
    list(APPEND includes ${arg_INCLUDE})
  endif()
  foreach(include IN LISTS includes)
    list(APPEND include_args --include=${include})
  endforeach()
  add_custom_command(OUTPUT ${page}
    # The page names the program as its --version does, and reads the same
    # in every locale.
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${LUMO_HELP2MAN} --no-info
      --section=${arg_SECTION} --name=${arg_DESCRIPTION}
      --source=lib${PROJECT_NAME}\ ${PROJECT_VERSION} ${include_args}
      --output=${page} ${runner}
    DEPENDS ${arg_TARGET} ${runner} ${includes}
    COMMENT "Manual page ${arg_TARGET}.${arg_SECTION}"
    VERBATIM)
  add_custom_target(${arg_TARGET}_manpage ALL DEPENDS ${page})
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${arg_SECTION})

  if(LUMO_BUILD_TESTS)
    find_program(LUMO_MAN man)
    if(LUMO_MAN)
      # man reports through stderr what groff warns about (lines too long to
      # break, unknown requests); the page passes when there is nothing.
      add_test(NAME ${arg_TARGET}.ManualPageRendersWithoutWarnings
        COMMAND sh -c "out=$(MANWIDTH=80 \"$1\" --warnings -l \"$2\" 2>&1 >/dev/null) && [ -z \"$out\" ] || { printf '%s\\n' \"$out\"; exit 1; }"
          sh ${LUMO_MAN} ${page})
      set_tests_properties(${arg_TARGET}.ManualPageRendersWithoutWarnings PROPERTIES LABELS tooling)
      if(arg_MENTIONS OR arg_OMITS)
        # Read as a reader sees it: rendered, in plain ASCII.
        add_test(NAME ${arg_TARGET}.ManualPageNamesWhatItShould
          COMMAND sh -c "text=$(LC_ALL=C MANWIDTH=80 \"$1\" -l \"$2\") || exit 1; shift 2
            while [ \"$1\" != -- ]; do case $text in *\"$1\"*) ;; *) echo \"the page does not name $1\"; exit 1 ;; esac; shift; done
            shift; for word; do case $text in *\"$word\"*) echo \"the page names $word\"; exit 1 ;; esac; done"
            sh ${LUMO_MAN} ${page} ${arg_MENTIONS} -- ${arg_OMITS})
        set_tests_properties(${arg_TARGET}.ManualPageNamesWhatItShould PROPERTIES LABELS tooling)
      endif()
    else()
      message(STATUS "man not found: the manual page of ${arg_TARGET} is not checked")
    endif()
  endif()
endfunction()
