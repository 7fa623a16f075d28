# SPDX-License-Identifier: MIT
# Installation: headers, the library and its stand-in libraries, a pkg-config
# file and a CMake package. Everything is relative to the prefix, so an
# installed tree can be moved.
include(CMakePackageConfigHelpers)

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
configure_file(${PROJECT_SOURCE_DIR}/cmake/lumoboot.pc.in ${PROJECT_BINARY_DIR}/lumoboot.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/lumoboot.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# Source tarball: `cmake --build build --target package_source`.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME lumoboot-${PROJECT_VERSION})
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "\\\\.swp$")
include(CPack)
