# SPDX-License-Identifier: MIT
# 32-bit big-endian PowerPC Linux, with Debian's cross compilers
# (g++-powerpc-linux-gnu). Test programs run under qemu-user, which takes the
# target's loader and libraries from the cross sysroot:
#
#   cmake -S . -B build-ppc -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-powerpc-linux-gnu.cmake
#   cmake --build build-ppc -j6 && ctest --test-dir build-ppc -j6
#
# GoogleTest is built for the target from /usr/src/googletest (package
# googletest). Programs the library starts are the host's own (/bin/sh,
# /bin/gzip) and run natively; a target program cannot be exec'd directly,
# as qemu-user is not registered with the kernel here.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR powerpc)

set(LUMO_CROSS_TRIPLE powerpc-linux-gnu)
set(LUMO_CROSS_SYSROOT /usr/${LUMO_CROSS_TRIPLE})

set(CMAKE_C_COMPILER ${LUMO_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${LUMO_CROSS_TRIPLE}-g++)

# Libraries, headers and CMake packages come from the target's sysroot only,
# so nothing of the host (its GoogleTest or Google Benchmark) is picked up.
set(CMAKE_FIND_ROOT_PATH ${LUMO_CROSS_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-ppc -L ${LUMO_CROSS_SYSROOT})
