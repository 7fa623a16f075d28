# SPDX-License-Identifier: MIT
# `ctest -T memcheck -LE tooling` runs every test program of the build under
# valgrind memcheck: an invalid access, a use of an undefined value or a leak
# (definite or possible) makes the test fail, and the reports go to
# Testing/Temporary/MemoryChecker.<test number>.log. Tests labelled tooling
# run the compiler and CMake, not our code, and are left out. To find where an
# undefined value came from, add --track-origins=yes (it makes the run about a
# third slower, which CI does without).
#
# Programs the tests start are checked as well, except the system's own
# (under /bin, /usr, /sbin) and the children of death tests, which end the
# process on purpose. The test programs' own allocation counter
# (tests/support/alloc_failure.hpp) stays in force: valgrind replaces only the
# system libraries' allocators.
#
# Valgrind cannot run programs built with the sanitizers, nor another
# machine's: such builds have no memory check.
if(LUMO_SANITIZE OR CMAKE_CROSSCOMPILING)
  return()
endif()

find_program(LUMO_VALGRIND valgrind)
if(LUMO_VALGRIND)
  set(VALGRIND ${LUMO_VALGRIND})
  configure_file(${PROJECT_SOURCE_DIR}/tests/memcheck/valgrind.in ${PROJECT_BINARY_DIR}/memcheck/valgrind
    @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  if(NOT DEFINED CACHE{MEMORYCHECK_COMMAND})
    set(MEMORYCHECK_COMMAND ${PROJECT_BINARY_DIR}/memcheck/valgrind CACHE FILEPATH
      "valgrind, one report per process (tests/memcheck/valgrind.in)")
  endif()
endif()
set(MEMORYCHECK_TYPE Valgrind)
set(MEMORYCHECK_COMMAND_OPTIONS
  "--error-exitcode=97 --leak-check=full --errors-for-leak-kinds=definite,possible --show-leak-kinds=definite,possible --num-callers=30 --soname-synonyms=somalloc=nouserintercepts --trace-children=yes --trace-children-skip=/bin/*,/usr/*,/sbin/* --trace-children-skip-by-arg=*--gtest_internal_run_death_test*")

# DartConfiguration.tcl for ctest, without the dashboard targets.
set_property(GLOBAL PROPERTY CTEST_TARGETS_ADDED 1)
include(CTest)
