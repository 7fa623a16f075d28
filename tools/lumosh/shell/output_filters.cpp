// SPDX-License-Identifier: MIT
// The filters after '|', run on the whole captured output of a command and
// printing what they keep.
#include "shell/output_filters.hpp"

#include <lumoboot.h>

#include <regex.h>

#include <cstdio>
#include <string_view>

namespace lumosh {

namespace {

// A compiled extended regular expression (POSIX regcomp: no back-tracking
// blow-up on long lines, unlike std::regex).
class pattern {
public:
    explicit pattern(const std::string &text)
    {
        rc_ = ::regcomp(&re_, text.c_str(), REG_EXTENDED | REG_NOSUB);
    }
    pattern(const pattern &) = delete;
    pattern &operator=(const pattern &) = delete;
    ~pattern()
    {
        if (rc_ == 0)
            ::regfree(&re_);
    }
    bool ok() const { return rc_ == 0; }
    std::string error() const
    {
        char buf[256];
        ::regerror(rc_, &re_, buf, sizeof buf);
        return buf;
    }
    bool matches(const std::string &line) const { return ::regexec(&re_, line.c_str(), 0, nullptr, 0) == 0; }

private:
    regex_t re_{};
    int rc_ = -1;
};

template <class F>
void for_each_line(std::string_view text, F &&f)
{
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        const std::size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
        f(text.substr(0, end));
        text.remove_prefix(end);
    }
}

} // namespace

filter_kind filter_by_name(const std::string &name)
{
    if (name == "include")
        return filter_kind::include;
    if (name == "exclude")
        return filter_kind::exclude;
    if (name == "begin")
        return filter_kind::begin;
    if (name == "count")
        return filter_kind::count;
    if (name == "diff")
        return filter_kind::diff;
    return filter_kind::none;
}

std::string print_filtered(const output_filter &filter, const std::string &output, const std::string *previous)
{
    switch (filter.kind) {
    case filter_kind::none:
        std::fwrite(output.data(), 1, output.size(), stdout);
        return {};
    case filter_kind::diff:
        // The library prints the difference lines itself, on standard output.
        if (previous) {
            std::fflush(stdout);
            lumo_diff(previous->c_str(), output.c_str());
        }
        return {};
    case filter_kind::count: {
        unsigned long lines = 0;
        for_each_line(output, [&](std::string_view) { ++lines; });
        std::printf("%lu\n", lines);
        return {};
    }
    default:
        break;
    }
    const pattern re(filter.pattern);
    if (!re.ok())
        return "bad regular expression '" + filter.pattern + "': " + re.error();
    bool begun = false;
    for_each_line(output, [&](std::string_view line) {
        std::string body(line);
        if (!body.empty() && body.back() == '\n')
            body.pop_back();
        // A line holding a zero byte is matched up to it, as regexec sees it.
        const bool hit = re.matches(body);
        bool keep = false;
        if (filter.kind == filter_kind::include)
            keep = hit;
        else if (filter.kind == filter_kind::exclude)
            keep = !hit;
        else
            keep = begun = begun || hit;
        if (keep)
            std::fwrite(line.data(), 1, line.size(), stdout);
    });
    return {};
}

} // namespace lumosh
