// SPDX-License-Identifier: MIT
// The fixed system paths the library uses, each named once: the programs it
// starts and the places it reads and writes. Tests reach them through their
// seams (substituted execv, stat and open), never by writing there.
#pragma once

namespace lumo::paths {

// The full shell; it is also the XML converter of saved command output.
inline constexpr const char full_shell[] = "/kova/bin/lumo";
// The line cards' boot shell.
inline constexpr const char boot_shell[] = "/lc/kovaboot/bin/lumoboot";
// The compressor of the default tree image.
inline constexpr const char gzip[] = "/bin/gzip";

// The parse-tree description the XML converter reads.
inline constexpr const char converter_tree[] = "/kova/etc/routing-sw/cli";
// The folder of the tree images.
inline constexpr const char par_dir[] = "/kova/etc/par";

// The kernel's entries of the character devices, by number, each linking to
// its class; only read, to tell a terminal without opening it.
inline constexpr const char char_devices[] = "/sys/dev/char";

} // namespace lumo::paths
