# SPDX-License-Identifier: MIT
# Installation: headers, the library and its stand-in libraries, a pkg-config
# file, a CMake package and the licence; and the source tarball. Everything is
# relative to the prefix, so an installed tree can be moved.
include(CMakePackageConfigHelpers)

# The library folder comes from the prefix given at configure time
# (GNUInstallDirs: lib/<multiarch> for /usr, lib otherwise); the .pc file,
# the CMake package and the run paths are written for it then. Installing
# such a build with --prefix /usr keeps lib: the install says so, and how to
# configure for /usr instead.
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\" AND NOT \"${CMAKE_INSTALL_LIBDIR}\" MATCHES \"^lib/.\")
    message(STATUS \"Libraries go to /usr/${CMAKE_INSTALL_LIBDIR}, as configured for ${CMAKE_INSTALL_PREFIX}; \"
      \"for /usr/lib/<multiarch>, configure with -DCMAKE_INSTALL_PREFIX=/usr\")
  endif()")

install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  PATTERN "*.in" EXCLUDE)
install(FILES ${LUMO_GENERATED_INCLUDE_DIR}/lumoboot/version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/lumoboot)

install(TARGETS lumoboot
  EXPORT lumobootTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# The stand-ins go to their private folder (platform/CMakeLists.txt).
install(TARGETS ${LUMO_PLATFORM_LIBRARIES}
  EXPORT lumobootTargets
  LIBRARY DESTINATION ${LUMO_INSTALL_PLATFORM_LIBDIR}
  ARCHIVE DESTINATION ${LUMO_INSTALL_PLATFORM_LIBDIR}
  RUNTIME DESTINATION ${LUMO_INSTALL_PLATFORM_LIBDIR})

set(LUMO_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/lumoboot)
install(EXPORT lumobootTargets NAMESPACE lumoboot:: DESTINATION ${LUMO_CMAKE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/lumobootConfig.cmake.in
  ${PROJECT_BINARY_DIR}/lumobootConfig.cmake INSTALL_DESTINATION ${LUMO_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/lumobootConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/lumobootConfig.cmake
  ${PROJECT_BINARY_DIR}/lumobootConfigVersion.cmake DESTINATION ${LUMO_CMAKE_DIR})

# pkg-config: the prefix is found from the .pc file's own place.
file(RELATIVE_PATH LUMO_PC_PREFIX_FROM_PCDIR
  /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" LUMO_PC_PREFIX_FROM_PCDIR "${LUMO_PC_PREFIX_FROM_PCDIR}")
# A static library brings what it needs at link time: the stand-ins (static
# as well, in their private folder) and the C++ run-time libraries, those the
# C++ compiler links and the C compiler does not.
set(LUMO_PC_LIBS_PRIVATE "")
if(LUMO_LIBRARY_TYPE STREQUAL "STATIC_LIBRARY")
  set(LUMO_PC_LIBS_PRIVATE "Libs.private: -L\${libdir}/lumoboot")
  foreach(lib IN LISTS LUMO_PLATFORM_LIBRARIES)
    string(APPEND LUMO_PC_LIBS_PRIVATE " -l${lib}")
  endforeach()
  foreach(lib IN LISTS CMAKE_CXX_IMPLICIT_LINK_LIBRARIES)
    if(NOT lib IN_LIST CMAKE_C_IMPLICIT_LINK_LIBRARIES AND NOT lib MATCHES "^-")
      string(APPEND LUMO_PC_LIBS_PRIVATE " -l${lib}")
    endif()
  endforeach()
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/lumoboot.pc.in ${PROJECT_BINARY_DIR}/lumoboot.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/lumoboot.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Source tarball: `cmake --build build --target package_source`. It leaves
# out the git data, build folders at the top of the source tree (not
# tests/build/, part of the suite) and this build's folder wherever it lies
# inside the source tree. The patterns are regular expressions on full paths,
# written twice escaped (once for the file CPack reads).
function(lumo_regex_escaped out text)
  string(REGEX REPLACE "([][+.*?()^$|\\\\])" "\\\\\\\\\\1" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
lumo_regex_escaped(source_dir "${PROJECT_SOURCE_DIR}")
lumo_regex_escaped(binary_dir "${PROJECT_BINARY_DIR}")
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME lumoboot-${PROJECT_VERSION})
set(CPACK_SOURCE_IGNORE_FILES
  "/\\\\.git/" "/\\\\.git$" "^${source_dir}/build[^/]*/" "^${source_dir}/out/" "^${binary_dir}/"
  "/__pycache__/" "\\\\.swp$" "~$")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
include(CPack)
