// SPDX-License-Identifier: MIT
// lumotool vsans | uri: small questions answered by the library.
#include "commands.hpp"
#include "json_output.hpp"

#include "common/files.hpp"
#include "common/numbers.hpp"
#include "common/options.hpp"
#include "common/printable.hpp"
#include "common/record_fields.hpp"
#include "common/vsan_list.hpp"

#include "support/heap_text.hpp"

#include <lumoboot.h>
#include <uri.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace lumotool {

using lumo::tools::display_name;
using lumo::tools::exit_ok;
using lumo::tools::exit_trouble;
using lumo::tools::input_limit;
using lumo::tools::option_fault;
using lumo::tools::parse_vsan_list;
using lumo::tools::printable;
using lumo::tools::read_input;
using lumo::tools::restart_options;
using lumo::tools::standard_stream;


namespace {

const char vsans_usage[] =
    "Usage: lumotool vsans LIST [--json]\n"
    "\n"
    "Parses LIST, VSAN numbers and ranges such as 1-3,5,4095 (0 to 4095), into a\n"
    "permission mask and prints the library's listing of the permitted VSANs.\n"
    "\n"
    "--json  print the listing and the ranges of the mask as JSON\n";

const char uri_usage[] =
    "Usage: lumotool uri URI [--json]\n"
    "\n"
    "Parses URI, such as scp://user@host:22/path or bootflash:dir/file, into the\n"
    "library's URI record and prints its fields. The password is never shown:\n"
    "a set password prints as a fixed mask, also in the echo of a URI that does\n"
    "not parse. Control characters in the fields print as escapes (\\n, \\x1b).\n"
    "\n"
    "URI '-' reads the URI from standard input, one line: a URI with a password\n"
    "is better given that way, since every user of the machine can read the\n"
    "command lines of running programs.\n"
    "\n"
    "--json  print the record as JSON, the password masked the same way\n";

// The one operand of a command that takes --help and --json besides; false
// after printing the help or reporting a usage fault.
bool single_operand(int argc, char **argv, const char *usage, const char *what, const char *&operand, bool &as_json,
                    int &status)
{
    static const option longopts[] = {
        {"help", no_argument, nullptr, 'h'}, {"json", no_argument, nullptr, 'j'}, {nullptr, 0, nullptr, 0}};
    restart_options();
    as_json = false;
    for (int c; (c = getopt_long(argc, argv, ":h", longopts, nullptr)) != -1;) {
        if (c == 'j') {
            as_json = true;
            continue;
        }
        if (c == 'h') {
            std::fputs(usage, stdout);
            status = exit_ok;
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

// A fixed-size text field of a record, as a string of its own.
template <std::size_t N>
std::string field_text(const char (&field)[N])
{
    return std::string(lumo::tools::field_view(field));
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
    const lumo::heap_text captured(lumo_get_buf());
    std::string listing = captured ? std::string(captured.get(), static_cast<std::size_t>(lumo_get_buf_len())) : "";
    lumo_reset_redir2buf();
    if (rc < 0)
        return trouble("vsans", "the listing could not be printed");
    const std::string_view label = "Permitted vsans: ";
    if (listing.rfind(label, 0) == 0)
        listing.erase(0, label.size());
    while (!listing.empty() && listing.back() == '\n')
        listing.pop_back();
    print_json({{"listing", listing}, {"ranges", vsan_ranges(mask)}});
    return exit_ok;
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

// A record field as lumotool shows it: control characters escaped.
template <std::size_t N>
void print_field(const char *label, const char (&field)[N])
{
    std::printf("%s=%s\n", label, printable(field_text(field)).c_str());
}

// The URI of `lumotool uri -`: standard input, one line, its newline dropped.
bool read_uri_line(std::string &text, std::string &error)
{
    static const input_limit uri_limit{65536, "a URI"};
    if (!read_input(standard_stream, uri_limit, text, error))
        return false;
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    if (text.find('\n') != std::string::npos)
        error = "holds more than one line";
    else if (text.find('\0') != std::string::npos)
        error = "contains a zero byte";
    else
        return true;
    return false;
}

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
    return std::string(text.substr(0, colon + 1)) + LUMO_URI_PASSWORD_MASK + std::string(text.substr(at));
}

} // namespace

int vsans_command(int argc, char **argv)
{
    const char *list = nullptr;
    bool as_json = false;
    int status = exit_trouble;
    if (!single_operand(argc, argv, vsans_usage, "one list, such as 1-3,5,4095", list, as_json, status))
        return status;
    bmask mask;
    std::string error;
    if (!parse_vsan_list(list, mask, error))
        return trouble("vsans", error);
    if (as_json) {
#ifdef LUMOTOOL_HAVE_JSON
        return print_vsans_json(mask);
#else
        return refuse_json("vsans");
#endif
    }
    if (lumo_print_vsan_mask(&mask) < 0)
        return trouble("vsans", "the listing could not be printed");
    return exit_ok;
}

int uri_command(int argc, char **argv)
{
    const char *text = nullptr;
    bool as_json = false;
    int status = exit_trouble;
    if (!single_operand(argc, argv, uri_usage, "one URI", text, as_json, status))
        return status;
    if (as_json && !have_json)
        return refuse_json("uri");
    std::string from_input;
    if (std::strcmp(text, standard_stream) == 0) {
        std::string error;
        if (!read_uri_line(from_input, error))
            return trouble(display_name(standard_stream), error);
        text = from_input.c_str();
    }
    // The library parses an empty text into an empty record; there is no
    // URI in it to show.
    if (text[0] == '\0')
        return trouble("uri", "the URI is empty");
    uri_info info;
    std::memset(&info, 0, sizeof info);
    const int rc = lumo_xml_parse_uri(&info, text);
    if (rc != 0)
        return trouble("uri", "cannot parse '" + masked_uri(text) + "': " + uri_error_text(rc) + " (error " +
                                  std::to_string(rc) + ")");
#ifdef LUMOTOOL_HAVE_JSON
    if (as_json) {
        print_uri_json(info);
        return exit_ok;
    }
#endif
    // The record's fields as the library's dump lays them out, but escaped:
    // the path, for one, may hold any byte.
    std::printf("type=%d\n", static_cast<int>(info.type));
    print_field("scheme", info.scheme);
    print_field("username", info.user);
    std::printf("password=%s\n", info.password[0] ? LUMO_URI_PASSWORD_MASK : "");
    print_field("server", info.server);
    std::printf("port=%d\n", static_cast<int>(info.port));
    print_field("path", info.path);
    print_field("vrf", info.vrf);
    return exit_ok;
}

} // namespace lumotool
