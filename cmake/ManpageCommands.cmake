# SPDX-License-Identifier: MIT
# cmake -DRUNNER=prog -DPROGRAM=name -DCOMMANDS=words|words|... -DOUTPUT=file.h2m -P ManpageCommands.cmake
#
# Writes a help2man include file with a COMMANDS section: one subsection per
# command, made from what `RUNNER WORDS --help` prints. lumo_add_manpage runs
# it at build time, so the page says what the built program says.
#
# The help texts are read as they are laid out for a terminal: "Usage:" and
# "  or:" lines first, paragraphs of prose, and option lists, whose entries
# start with the option (in column 0 when it begins with '-', or indented)
# and whose description follows after two or more spaces, or on the next
# line for an option too long for the column, continued on lines indented to
# the description's column. The lines are kept in variables of
# their own, never in CMake lists, which would split them at ';' and '['.

foreach(required RUNNER PROGRAM COMMANDS OUTPUT)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "ManpageCommands.cmake needs -D${required}=...")
  endif()
endforeach()

# roff text: backslashes and hyphens escaped, a leading dot or quote kept
# from reading as a request.
function(roff_text out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  if(text MATCHES "^[.']")
    set(text "\\&${text}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The description column of the option list that starts at line `first`:
# the indent of its first continuation line, or 0 when it has none (each
# entry is then cut at its first gap).
function(list_column out first count)
  set(column 0)
  foreach(i RANGE ${first} ${count})
    if(i EQUAL count OR "${line_${i}}" STREQUAL "")
      break()
    endif()
    if(i GREATER first AND "${line_${i}}" MATCHES "^(        +)")
      string(LENGTH "${CMAKE_MATCH_1}" column)
      break()
    endif()
  endforeach()
  set(${out} ${column} PARENT_SCOPE)
endfunction()

# The roff of one --help text.
function(command_roff out text)
  # One variable a line.
  set(count 0)
  while(NOT text STREQUAL "")
    string(FIND "${text}" "\n" at)
    if(at EQUAL -1)
      set(line_${count} "${text}")
      set(text "")
    else()
      string(SUBSTRING "${text}" 0 ${at} line_${count})
      math(EXPR at "${at} + 1")
      string(SUBSTRING "${text}" ${at} -1 text)
    endif()
    math(EXPR count "${count} + 1")
  endwhile()

  set(roff "")
  set(state usage) # usage, prose, list or gap (after an empty line)
  set(column 0)
  set(i 0)
  while(i LESS count)
    set(line "${line_${i}}")
    if(line STREQUAL "")
      if(NOT state STREQUAL "usage")
        set(state gap)
      endif()
    elseif(state STREQUAL "usage" AND line MATCHES "^(Usage:|  or:) +(.*)$")
      roff_text(words "${CMAKE_MATCH_2}")
      string(APPEND roff "${words}\n.br\n")
    elseif(line MATCHES "^ " OR line MATCHES "^-[^ ]*( [^ ]+)*  +[^ ]" OR line MATCHES "^-[^ ]+$")
      if(NOT state STREQUAL "list")
        list_column(column ${i} ${count})
        set(state list)
      endif()
      set(tag "")
      set(description "")
      if(line MATCHES "^        +([^ ].*)$")
        set(description "${CMAKE_MATCH_1}") # continues the entry above
      elseif(column GREATER 0)
        string(LENGTH "${line}" length)
        math(EXPR before "${column} - 2")
        set(cut "")
        if(length GREATER column AND before GREATER 0)
          string(SUBSTRING "${line}" ${before} 3 cut)
        endif()
        if(cut MATCHES "^  [^ ]$")
          string(SUBSTRING "${line}" 0 ${column} tag)
          string(SUBSTRING "${line}" ${column} -1 description)
        else()
          set(tag "${line}")
        endif()
      elseif(line MATCHES "^ *([^ ]+( [^ ]+)*)  +([^ ].*)$")
        set(tag "${CMAKE_MATCH_1}")
        set(description "${CMAKE_MATCH_3}")
      else()
        set(tag "${line}")
      endif()
      string(STRIP "${tag}" tag)
      if(NOT tag STREQUAL "")
        roff_text(tag "${tag}")
        string(APPEND roff ".TP\n\\fB${tag}\\fR\n")
      endif()
      if(NOT description STREQUAL "")
        roff_text(description "${description}")
        string(APPEND roff "${description}\n")
      endif()
    else()
      if(NOT state STREQUAL "prose")
        string(APPEND roff ".PP\n")
        set(state prose)
      endif()
      roff_text(words "${line}")
      string(APPEND roff "${words}\n")
    endif()
    math(EXPR i "${i} + 1")
  endwhile()
  set(${out} "${roff}" PARENT_SCOPE)
endfunction()

set(page "[COMMANDS]\n")
string(REPLACE "|" ";" COMMANDS "${COMMANDS}")
foreach(command IN LISTS COMMANDS)
  separate_arguments(words UNIX_COMMAND "${command}")
  execute_process(COMMAND ${RUNNER} ${words} --help
    OUTPUT_VARIABLE help RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ${command} --help failed: ${status}")
  endif()
  command_roff(roff "${help}")
  string(APPEND page ".SS \"${PROGRAM} ${command}\"\n${roff}")
endforeach()
file(WRITE ${OUTPUT} "${page}")
