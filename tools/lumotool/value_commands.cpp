// lumotool vsans | uri: small questions answered by the library.
#include "commands.hpp"
#include "numbers.hpp"
#include "options.hpp"
#include "printable.hpp"

#include <lumoboot.h>
#include <uri.h>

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
    "a set password prints as a fixed mask, also in the echo of a URI that does\n"
    "not parse. Control characters in the fields print as escapes (\\n, \\x1b).\n";

// What a set password shows as, whatever its length.
const char kPasswordMask[] = "********";

// The one operand of a command that takes nothing else but --help; false
// after printing the help or reporting a usage fault.
bool single_operand(int argc, char **argv, const char *usage, const char *what, const char *&operand,
                    int &status)
{
    static const option longopts[] = {{"help", no_argument, nullptr, 'h'}, {nullptr, 0, nullptr, 0}};
    restart_options();
    for (int c; (c = getopt_long(argc, argv, ":h", longopts, nullptr)) != -1;) {
        if (c == 'h') {
            std::fputs(usage, stdout);
            status = kExitOk;
        } else {
            status = trouble(argv[0], option_fault(c, argv, longopts));
        }
        return false;
    }
    if (argc - optind != 1) {
        status = trouble(argv[0], std::string("give ") + what + " (see lumotool " + argv[0] + " --help)");
        return false;
    }
    operand = argv[optind];
    return true;
}

bool parse_vsan(std::string_view text, unsigned &out)
{
    const auto v = parse_number(text);
    if (!v || *v < 0 || *v > 4095)
        return false;
    out = static_cast<unsigned>(*v);
    return true;
}

// A record field as lumotool shows it: control characters escaped.
void print_field(const char *label, const char *value)
{
    std::printf("%s=%s\n", label, printable(value).c_str());
}

} // namespace

int vsans_command(int argc, char **argv)
{
    const char *list = nullptr;
    int status = kExitTrouble;
    if (!single_operand(argc, argv, kVsansUsage, "one list, such as 1-3,5,4095", list, status))
        return status;
    bmask mask;
    std::memset(&mask, 0, sizeof mask);
    mask.size = 512;
    std::string_view rest = list;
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
    if (lumo_print_vsan_mask(&mask) < 0)
        return trouble("vsans", "the listing could not be printed");
    return kExitOk;
}

namespace {

// `text` with whatever may be a password hidden, for echoing a URI that did
// not parse: the splitter's view of it is unknown then, so the mask errs on
// the side of hiding. From the first ':' of the authority (after "//", or from
// the start without one) to the last '@', everything is masked.
std::string masked_uri(std::string_view text)
{
    const std::size_t at = text.rfind('@');
    if (at == std::string_view::npos)
        return std::string(text);
    const std::size_t slashes = text.substr(0, at).find("//");
    const std::size_t from = slashes == std::string_view::npos ? 0 : slashes + 2;
    const std::size_t colon = text.substr(0, at).find(':', from);
    if (colon == std::string_view::npos)
        return std::string(text);
    return std::string(text.substr(0, colon + 1)) + kPasswordMask + std::string(text.substr(at));
}

} // namespace

int uri_command(int argc, char **argv)
{
    const char *text = nullptr;
    int status = kExitTrouble;
    if (!single_operand(argc, argv, kUriUsage, "one URI", text, status))
        return status;
    uri_info info;
    std::memset(&info, 0, sizeof info);
    const int rc = lumo_xml_parse_uri(&info, text);
    if (rc != 0)
        return trouble("uri", "cannot parse '" + masked_uri(text) + "': " + uri_error_text(rc) + " (error " +
                                  std::to_string(rc) + ")");
    // The record's fields as the library's dump lays them out, but escaped:
    // the path, for one, may hold any byte.
    std::printf("type=%d\n", static_cast<int>(info.type));
    print_field("scheme", info.scheme);
    print_field("username", info.user);
    print_field("password", info.password[0] ? kPasswordMask : "");
    print_field("server", info.server);
    std::printf("port=%d\n", static_cast<int>(info.port));
    print_field("path", info.path);
    print_field("vrf", info.vrf);
    return kExitOk;
}

} // namespace lumotool
