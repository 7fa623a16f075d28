# SPDX-License-Identifier: MIT
# GoogleTest built from its sources for the target, under the names that
# find_package(GTest) gives (GTest::gtest, GTest::gtest_main), so tests/ links
# the same either way. The tests use no GoogleMock.
if(NOT EXISTS ${LUMO_GTEST_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest sources not found in ${LUMO_GTEST_SOURCE_DIR} (Debian package googletest)")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
# Its headers are system headers to the tests, as an installed GoogleTest's are.
set(lumo_gtest_system)
if(CMAKE_VERSION VERSION_GREATER_EQUAL 3.25)
  set(lumo_gtest_system SYSTEM)
endif()
add_subdirectory(${LUMO_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL ${lumo_gtest_system})
foreach(lib gtest gtest_main)
  if(NOT TARGET GTest::${lib}) # recent GoogleTest defines them itself
    add_library(GTest::${lib} ALIAS ${lib})
  endif()
endforeach()
set(GTest_FOUND TRUE)
