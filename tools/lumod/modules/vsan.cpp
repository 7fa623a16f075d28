// SPDX-License-Identifier: MIT
// Module vsan: the VSAN database (VSANs, their names, their interfaces,
// suspended or active), its configuration commands and its show commands.
// Users see and change only the VSANs they may use: lumod has checked every
// VSAN argument against them before a handler runs.
#include "modules/interface_names.hpp"
#include "modules/module_list.hpp"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace lumod {

namespace {

struct vsan_entry {
    std::string name;
    bool suspended = false;
    std::vector<std::uint32_t> interfaces; // sorted
};

std::map<int, vsan_entry> &database()
{
    static std::map<int, vsan_entry> db;
    return db;
}

std::string default_name(int vsan)
{
    char name[16];
    std::snprintf(name, sizeof name, "VSAN%04d", vsan);
    return name;
}

vsan_entry &entry(int vsan)
{
    auto [it, added] = database().try_emplace(vsan);
    if (added)
        it->second.name = default_name(vsan);
    return it->second;
}

bool permitted(const served_command &cmd, int vsan) { return lumo_is_vsan_allowed(&cmd.vsans, vsan) != 0; }

void drop_interface(std::uint32_t ifindex)
{
    for (auto &[number, v] : database())
        std::erase(v.interfaces, ifindex);
}

int set_name(served_command &cmd, const integer_range &r)
{
    if (r.low != r.high) {
        cmd.refuse("A name is given to one VSAN at a time");
        return 1;
    }
    if (cmd.info.no_flag) {
        if (auto it = database().find(r.low); it != database().end())
            it->second.name = default_name(r.low);
        return 0;
    }
    const std::string name = cmd.text_argument() ? cmd.text_argument() : "";
    for (const auto &[number, v] : database())
        if (number != r.low && v.name == name) {
            cmd.refuse("The name " + printable_text(name) + " belongs to VSAN " + std::to_string(number));
            return 1;
        }
    entry(r.low).name = name;
    return 0;
}

int set_interfaces(served_command &cmd, const integer_range &r)
{
    if (r.low != r.high) {
        cmd.refuse("Interfaces are added to one VSAN at a time");
        return 1;
    }
    std::vector<std::uint32_t> ports;
    if (!interfaces_of(cmd, ports))
        return 1;
    if (cmd.info.no_flag) {
        auto it = database().find(r.low);
        for (std::uint32_t p : ports)
            if (it != database().end())
                std::erase(it->second.interfaces, p);
        return 0;
    }
    vsan_entry &v = entry(r.low);
    for (std::uint32_t p : ports) {
        drop_interface(p); // an interface belongs to one VSAN
        v.interfaces.insert(std::lower_bound(v.interfaces.begin(), v.interfaces.end(), p), p);
    }
    return 0;
}

int vsan_config(served_command &cmd)
{
    const auto *r = static_cast<const integer_range *>(cmd.argument(TYPE_VSAN_RANGE));
    if (!r || r->low > r->high) {
        cmd.refuse("No VSAN given");
        return 1;
    }
    if (cmd.has_keyword("name"))
        return set_name(cmd, *r);
    if (cmd.has_keyword("interface"))
        return set_interfaces(cmd, *r);
    const bool suspend = cmd.has_keyword("suspend");
    for (int v = r->low; v <= r->high; ++v) {
        if (suspend)
            entry(v).suspended = !cmd.info.no_flag;
        else if (cmd.info.no_flag)
            database().erase(v);
        else
            entry(v);
    }
    return 0;
}

// The VSANs a show command is about: those of its argument, else every one
// configured; only those the user may use.
std::vector<int> shown_vsans(const served_command &cmd)
{
    std::vector<int> out;
    if (const auto *m = static_cast<const integer_multi_range *>(cmd.argument(TYPE_VSAN_MULTI_RANGE))) {
        const integer_range *pairs = m->range;
        for (std::uint32_t i = 0; i < m->count; ++i)
            for (int v = pairs[i].low; v <= pairs[i].high; ++v)
                out.push_back(v);
    } else {
        for (const auto &[number, v] : database())
            out.push_back(number);
    }
    std::erase_if(out, [&](int v) { return !permitted(cmd, v); });
    return out;
}

std::string interface_list(const vsan_entry &v)
{
    std::string out;
    for (std::uint32_t p : v.interfaces)
        out.append(out.empty() ? "" : " ").append(interface_name(p));
    return out.empty() ? "none" : out;
}

int show_vsan(served_command &cmd)
{
    const std::vector<int> vsans = shown_vsans(cmd);
    if (vsans.empty() && !cmd.argument(TYPE_VSAN_MULTI_RANGE))
        return lumo_buf_printf("No VSAN is configured\n") < 0;
    for (int number : vsans) {
        const auto it = database().find(number);
        if (it == database().end()) {
            lumo_buf_printf("vsan %d is not configured\n", number);
            continue;
        }
        lumo_buf_printf("vsan %d information\n         name:%s  state:%s\n", number,
                        printable_text(it->second.name).c_str(), it->second.suspended ? "suspended" : "active");
    }
    return 0;
}

int show_vsan_membership(served_command &cmd)
{
    for (int number : shown_vsans(cmd)) {
        const auto it = database().find(number);
        if (it == database().end())
            lumo_buf_printf("vsan %d is not configured\n", number);
        else
            lumo_buf_printf("vsan %d interfaces:\n    %s\n", number, interface_list(it->second).c_str());
    }
    return 0;
}

std::string ranges_text(const std::vector<int> &numbers)
{
    std::string out;
    for (std::size_t i = 0; i < numbers.size();) {
        std::size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1)
            ++j;
        out.append(out.empty() ? "" : ",").append(std::to_string(numbers[i]));
        if (j > i)
            out.append("-").append(std::to_string(numbers[j]));
        i = j + 1;
    }
    return out;
}

int show_vsan_usage(served_command &cmd)
{
    std::vector<int> configured, available;
    for (int v = 1; v <= 4094; ++v) {
        if (!permitted(cmd, v))
            continue;
        (database().count(v) ? configured : available).push_back(v);
    }
    return lumo_buf_printf("%zu vsans configured\nconfigured vsans: %s\nvsans available for configuration: %s\n",
                           configured.size(), ranges_text(configured).c_str(), ranges_text(available).c_str()) < 0;
}

int show_permitted_vsans(served_command &cmd) { return lumo_print_vsan_mask(&cmd.vsans) < 0 ? 1 : 0; }

constexpr handler_entry handlers[] = {
    {"vsan_config", 0, vsan_config},
    {"show_vsan", 0, show_vsan},
    {"show_vsan_membership", 0, show_vsan_membership},
    {"show_vsan_usage", 0, show_vsan_usage},
    {"show_permitted_vsans", 0, show_permitted_vsans},
};

} // namespace

const module_handlers vsan_module{"vsan", handlers};

} // namespace lumod
