# lumo_add_manpage(TARGET target DESCRIPTION text [SECTION n] [INCLUDE file])
#
# Generates the manual page TARGET.SECTION (section 1 by default) at build
# time from the program's --help and --version texts with help2man, installs
# it under the man folder and, with the tests, adds a test that man renders it
# without a warning. DESCRIPTION is the one line of the NAME section; INCLUDE a
# help2man include file with further sections (such as EXIT STATUS or
# ENVIRONMENT). Optional: without help2man no page is made, with one configure
# message. A cross build runs the program through CMAKE_CROSSCOMPILING_EMULATOR
# and skips the page, with a message, when it has none.
function(lumo_add_manpage)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "TARGET;DESCRIPTION;SECTION;INCLUDE" "")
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
  # any, before the built program.
  set(runner ${CMAKE_CURRENT_BINARY_DIR}/${arg_TARGET}-for-help2man.sh)
  list(JOIN CMAKE_CROSSCOMPILING_EMULATOR "\" \"" emulator)
  if(emulator)
    set(emulator "\"${emulator}\" ")
  endif()
  file(GENERATE OUTPUT ${runner}
    CONTENT "#!/bin/sh\nexec ${emulator}\"$<TARGET_FILE:${arg_TARGET}>\" \"$@\"\n"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

  set(page ${CMAKE_CURRENT_BINARY_DIR}/${arg_TARGET}.${arg_SECTION})
  set(include_args "")
  if(arg_INCLUDE)
    get_filename_component(arg_INCLUDE ${arg_INCLUDE} ABSOLUTE)
    set(include_args --include=${arg_INCLUDE})
  endif()
  add_custom_command(OUTPUT ${page}
    # The page names the program as its --version does, and reads the same
    # in every locale.
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${LUMO_HELP2MAN} --no-info
      --section=${arg_SECTION} --name=${arg_DESCRIPTION}
      --source=lib${PROJECT_NAME}\ ${PROJECT_VERSION} ${include_args}
      --output=${page} ${runner}
    DEPENDS ${arg_TARGET} ${runner} ${arg_INCLUDE}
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
    else()
      message(STATUS "man not found: the manual page of ${arg_TARGET} is not checked")
    endif()
  endif()
endfunction()
