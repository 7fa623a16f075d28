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
    case 1:
        std::printf("%s, please try again.\n", no_response);
        break;
    case 2:
    case 4:
    case 5:
    case 6:
        std::puts(check_result);
        break;
    case 3:
        std::puts(no_response);
        std::puts(check_result);
        break;
    default:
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
