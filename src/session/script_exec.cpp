// SPDX-License-Identifier: MIT
// Running a command script with the full shell or the boot shell.
#include "lumoboot/script.h"

#include "session/child_process.hpp"
#include "support/fixed_paths.hpp"

#include <sys/stat.h>

int32_t g_run_script_exec = 0;
char g_run_script_filename[LUMO_RUN_SCRIPT_FILENAME_SIZE] = "";

namespace {

constexpr const char *full_shell_name = "lumo";
constexpr const char *boot_shell_name = "lumoboot";
constexpr int line_card_shell_type = 2;
constexpr int line_card_shell_type_alt = 4;

const char *mode_option(int mode)
{
    switch (mode) {
    case LUMO_SCRIPT_MODE_COMMAND:
        return "-nRc";
    case LUMO_SCRIPT_MODE_FILE:
        return "-nRf";
    case LUMO_SCRIPT_MODE_R:
        return "-nRr";
    default:
        return nullptr;
    }
}

// Checks the path first, so a null or missing file gives -1 without starting a shell.
int execute_script_file(const char *file, int shell_type)
{
    struct stat st {};
    if (!file || ::stat(file, &st) != 0)
        return -1;
    // Any nonzero result becomes -1, so callers see only 0 or -1.
    return lumo_system_internal(file, LUMO_SCRIPT_MODE_FILE, shell_type) == 0 ? 0 : -1;
}

} // namespace

extern "C" LUMO_API int lumo_system_internal(const char *text, int mode, int shell_type) noexcept
{
    // Tested before the mode: null text gives 1 even when the mode is unknown too.
    if (!text)
        return 1;
    // A mode without an option would run the shell on an argument it cannot
    // tell apart from a command; start nothing.
    const char *option = mode_option(mode);
    if (!option)
        return -1;
    // Every type other than LUMO_SHELL_TYPE_FULL selects the boot shell, unknown values included.
    const bool full = shell_type == LUMO_SHELL_TYPE_FULL;
    // The text stays one argument, so spaces in it split nothing here: file "a b" for the boot
    // shell gives lumoboot, -nRf, "a b". The null ends the list.
    char *const argv[] = {const_cast<char *>(full ? full_shell_name : boot_shell_name),
                          const_cast<char *>(option), const_cast<char *>(text), nullptr};
    // The path picks the program, while argv[0] carries just its short name; -1 means no
    // descriptor is supplied for the child's input.
    return lumo::session::run_child_and_wait(full ? lumo::paths::full_shell : lumo::paths::boot_shell, argv, -1);
}

extern "C" LUMO_API int lumoboot_lc_execute_script_file(const char *file) noexcept
{
    return execute_script_file(file, line_card_shell_type);
}

extern "C" LUMO_API int lumo_lc_execute_script_file(const char *file) noexcept
{
    return execute_script_file(file, line_card_shell_type_alt);
}
