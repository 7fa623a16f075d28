// SPDX-License-Identifier: MIT
// The standard lines a command prints when its serving process cannot be
// reached or does not answer in time.
#include "lumoboot/notify.h"

#include <cstdio>

namespace {
// The transport reports Linux error numbers: EPIPE and ETIME.
constexpr int32_t transport_broken_pipe = 32;
constexpr int32_t transport_timer_expired = 62;

constexpr const char *no_response = "Process did not respond within the expected timeframe";
constexpr const char *check_result = "Please check if command was successful using appropriate show commands";
} // namespace

extern "C" LUMO_API int lumo_print_communication_failure_message(void) noexcept
{
    return std::puts("Communication could not be established with the process");
}

extern "C" LUMO_API void lumo_print_timeout_message(uint32_t kind) noexcept
{
    switch (kind) {
    case LUMO_TIMEOUT_TRY_AGAIN:
        std::printf("%s, please try again.\n", no_response);
        break;
    case LUMO_TIMEOUT_NO_RESPONSE:
        std::puts(no_response);
        std::puts(check_result);
        break;
    default:
        // LUMO_TIMEOUT_CHECK_RESULT and the later kinds that say the same.
        if (kind >= LUMO_TIMEOUT_CHECK_RESULT && kind <= LUMO_TIMEOUT_KIND_LAST)
            std::puts(check_result);
        break;
    }
}

extern "C" LUMO_API int lumo_print_hux_error_message(uint32_t kind, int32_t error_code) noexcept
{
    if (error_code == transport_broken_pipe)
        lumo_print_communication_failure_message();
    else if (error_code == transport_timer_expired)
        lumo_print_timeout_message(kind);
    else
        std::perror("Internal CLI error");
    return 0;
}
