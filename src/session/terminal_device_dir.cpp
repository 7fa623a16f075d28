/*
 * A setter stores one process-wide pointer; the getter substitutes "/dev" at each call while it is
 * null.
 */
#include "session/terminal_device_dir.hpp"

namespace {
const char *device_dir = nullptr;
}

extern "C" LUMO_API void lumo_internal_terminal_device_dir_set(const char *dir)
{
    device_dir = dir;
}

namespace lumo::session {
const char *terminal_device_dir() noexcept
{
    return device_dir ? device_dir : "/dev";
}
} // namespace lumo::session
