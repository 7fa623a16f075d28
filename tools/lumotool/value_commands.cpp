// lumotool vsans | uri: small questions answered by the library.
#include "commands.hpp"
#include "json_output.hpp"

#include <lumoboot.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace lumotool {

namespace {

const char kVsansUsage[] =
    "Usage: lumotool vsans LIST [--json]\n"
    "\n"
    "Parses LIST, VSAN numbers and ranges such as 1-3,5,4095 (0 to 4095), into a\n"
    "permission mask and prints the library's listing of the permitted VSANs.\n"
    "\n"
    "--json  print the listing and the ranges of the mask as JSON\n";

const char kUriUsage[] =
    "Usage: lumotool uri URI [--json]\n"
    "\n"
    "Parses URI, such as scp://user@host:22/path or bootflash:dir/file, into the\n"
    "library's URI record and prints its fields. The password is never shown:\n"
    "a set password prints as a fixed mask.\n"
    "\n"
    "--json  print the record as JSON, the password masked the same way\n";

bool is_help(int argc, char **argv)
{
    return argc >= 1 && (!std::strcmp(argv[0], "--help") || !std::strcmp(argv[0], "-h"));
}

// Takes --json out of the arguments; true when it was there.
bool take_json_option(int &argc, char **argv)
{
    bool found = false;
    int kept = 0;
    for (int i = 0; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--json"))
            found = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return found;
}

// A fixed-size text field of a record, up to its terminator or its end.
template <std::size_t N>
std::string field_text(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

#ifdef LUMOTOOL_HAVE_JSON
// The permitted VSANs of `mask` as runs of consecutive numbers.
json vsan_ranges(const bmask &mask)
{
    json ranges = json::array();
    for (unsigned v = 0; v < 4096;) {
        if (!(mask.bytes[v / 8] & (0x80u >> (v % 8)))) {
            ++v;
            continue;
        }
        unsigned last = v;
        while (last + 1 < 4096 && (mask.bytes[(last + 1) / 8] & (0x80u >> ((last + 1) % 8))))
            ++last;
        ranges.push_back({{"first", v}, {"last", last}});
        v = last + 1;
    }
    return ranges;
}

int print_vsans_json(const bmask &mask)
{
    // The library's listing, captured, without its label and newline.
    lumo_set_redir2buf();
    const int rc = lumo_print_vsan_mask(&mask);
    char *captured = lumo_get_buf();
    std::string listing = captured ? std::string(captured, static_cast<std::size_t>(lumo_get_buf_len())) : "";
    lumo_reset_redir2buf();
    std::free(captured);
    if (rc < 0)
        return trouble("vsans", "the listing could not be printed");
    const std::string_view label = "Permitted vsans: ";
    if (listing.rfind(label, 0) == 0)
        listing.erase(0, label.size());
    while (!listing.empty() && listing.back() == '\n')
        listing.pop_back();
    print_json({{"listing", listing}, {"ranges", vsan_ranges(mask)}});
    return 0;
}

void print_uri_json(const uri_info &info)
{
    print_json({{"type", info.type},
                {"scheme", field_text(info.scheme)},
                {"user", field_text(info.user)},
                {"password", info.password[0] ? LUMO_URI_PASSWORD_MASK : ""},
                {"server", field_text(info.server)},
                {"port", info.port},
                {"path", field_text(info.path)},
                {"vrf", field_text(info.vrf)}});
}
#endif

bool parse_vsan(std::string_view text, unsigned &out)
{
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && p == text.data() + text.size() && out < 4096;
}

} // namespace

int vsans_command(int argc, char **argv)
{
    if (is_help(argc, argv)) {
        std::fputs(kVsansUsage, stdout);
        return 0;
    }
    const bool as_json = take_json_option(argc, argv);
    if (argc != 1)
        return trouble("vsans", "give one list, such as 1-3,5,4095 (see lumotool vsans --help)");
    bmask mask;
    std::memset(&mask, 0, sizeof mask);
    mask.size = 512;
    std::string_view rest = argv[0];
    if (rest.empty())
        return trouble("vsans", "empty list");
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view item = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        if (comma != std::string_view::npos && rest.empty())
            return trouble("vsans", "the list ends with a comma");
        const std::size_t dash = item.find('-');
        unsigned lo = 0, hi = 0;
        if (!parse_vsan(item.substr(0, dash), lo) ||
            (dash != std::string_view::npos && !parse_vsan(item.substr(dash + 1), hi)))
            return trouble("vsans", "bad item '" + std::string(item) + "' (VSANs are 0 to 4095)");
        if (dash == std::string_view::npos)
            hi = lo;
        if (lo > hi)
            return trouble("vsans", "bad range '" + std::string(item) + "': the first number is above the last");
        for (unsigned v = lo; v <= hi; ++v)
            mask.bytes[v / 8] |= static_cast<unsigned char>(0x80u >> (v % 8));
    }
    if (as_json) {
#ifdef LUMOTOOL_HAVE_JSON
        return print_vsans_json(mask);
#else
        return refuse_json("vsans");
#endif
    }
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
    const bool as_json = take_json_option(argc, argv);
    if (as_json && !have_json)
        return refuse_json("uri");
    if (argc != 1)
        return trouble("uri", "give one URI (see lumotool uri --help)");
    uri_info info;
    std::memset(&info, 0, sizeof info);
    const int rc = lumo_xml_parse_uri(&info, argv[0]);
    if (rc != 0)
        return trouble("uri", "cannot parse '" + std::string(argv[0]) + "' (error " + std::to_string(rc) + ")");
#ifdef LUMOTOOL_HAVE_JSON
    if (as_json) {
        print_uri_json(info);
        return 0;
    }
#endif
    std::printf("type=%d\n", static_cast<int>(info.type));
    lumo_lib_dump_uri_info(&info);
    std::printf("\n");
    return 0;
}

} // namespace lumotool
