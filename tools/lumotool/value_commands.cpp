// lumotool vsans | uri: small questions answered by the library.
#include "commands.hpp"
#include "vsan_list.hpp"

#include <lumoboot.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace lumotool {

namespace {

const char kVsansUsage[] =
    "usage: lumotool vsans LIST\n"
    "\n"
    "Parses LIST, VSAN numbers and ranges such as 1-3,5,4095 (0 to 4095), into a\n"
    "permission mask and prints the library's listing of the permitted VSANs.\n";

const char kUriUsage[] =
    "usage: lumotool uri URI\n"
    "\n"
    "Parses URI, such as scp://user@host:22/path or bootflash:dir/file, into the\n"
    "library's URI record and prints its fields. The password is never shown:\n"
    "a set password prints as a fixed mask.\n";

bool is_help(int argc, char **argv)
{
    return argc >= 1 && (!std::strcmp(argv[0], "--help") || !std::strcmp(argv[0], "-h"));
}

} // namespace

int vsans_command(int argc, char **argv)
{
    if (is_help(argc, argv)) {
        std::fputs(kVsansUsage, stdout);
        return 0;
    }
    if (argc != 1)
        return trouble("vsans", "give one list, such as 1-3,5,4095 (see lumotool vsans --help)");
    bmask mask;
    std::string error;
    if (!parse_vsan_list(argv[0], mask, error))
        return trouble("vsans", error);
    if (lumo_print_vsan_mask(&mask) < 0)
        return trouble("vsans", "the listing could not be printed");
    return 0;
}

int uri_command(int argc, char **argv)
{
    if (is_help(argc, argv)) {
        std::fputs(kUriUsage, stdout);
        return 0;
    }
    if (argc != 1)
        return trouble("uri", "give one URI (see lumotool uri --help)");
    uri_info info;
    std::memset(&info, 0, sizeof info);
    const int rc = lumo_xml_parse_uri(&info, argv[0]);
    if (rc != 0)
        return trouble("uri", "cannot parse '" + std::string(argv[0]) + "' (error " + std::to_string(rc) + ")");
    std::printf("type=%d\n", static_cast<int>(info.type));
    lumo_lib_dump_uri_info(&info);
    std::printf("\n");
    return 0;
}

} // namespace lumotool
