// SPDX-License-Identifier: MIT
// The version is compiled in from the generated header, so it is the version
// of this copy of the library, whatever header the caller was built with.
#include "lumoboot/version.h"

extern "C" LUMO_API const char *lumo_version(int *major, int *minor, int *patch) noexcept
{
    if (major)
        *major = LUMOBOOT_VERSION_MAJOR;
    if (minor)
        *minor = LUMOBOOT_VERSION_MINOR;
    if (patch)
        *patch = LUMOBOOT_VERSION_PATCH;
    return LUMOBOOT_VERSION;
}
