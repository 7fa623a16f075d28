// Where the terminal devices of the sessions live. The shell always uses
// "/dev"; the directory can be moved so that the notification code can be
// exercised against terminals somewhere else (a folder of links to
// pseudo-terminals). Not part of the public header.
#ifndef LUMOBOOT_SESSION_TERMINAL_DEVICE_DIR_HPP
#define LUMOBOOT_SESSION_TERMINAL_DEVICE_DIR_HPP

#include "lumoboot/common.h"

LUMO_BEGIN_DECLS

/* Makes the terminal names of notify_session relative to `dir` (no trailing
 * slash needed) instead of "/dev"; null restores "/dev". The text is not
 * copied: it must stay valid while it is in use. */
LUMO_API void lumo_internal_terminal_device_dir_set(const char *dir);

LUMO_END_DECLS

#ifdef LUMO_BUILDING_LIBRARY
namespace lumo::session {
// The directory terminal names are relative to, without a trailing slash
// unless it is the root itself.
const char *terminal_device_dir() noexcept;
} // namespace lumo::session
#endif

#endif
