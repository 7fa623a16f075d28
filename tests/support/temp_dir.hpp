// SPDX-License-Identifier: MIT
// The one temporary folder of a test: a fresh folder under $TMPDIR (or /tmp),
// removed with everything in it when the object goes. Tests write nowhere
// else.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <stdlib.h>

namespace lumo::test {

class temp_dir {
public:
    // `prefix` names the folder, to tell a leftover one apart.
    explicit temp_dir(const std::string &prefix = "lumo-test")
    {
        const char *base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + ".XXXXXX";
        if (mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~temp_dir()
    {
        if (!path_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(path_, ec);
        }
    }
    temp_dir(const temp_dir &) = delete;
    temp_dir &operator=(const temp_dir &) = delete;

    // False when the folder could not be made (path() is then empty).
    bool ok() const { return !path_.empty(); }
    const std::string &path() const { return path_; }
    // The path of `name` inside the folder.
    std::string operator/(const std::string &name) const { return path_ + "/" + name; }

    // Every entry below the folder, sorted: for checking what was created.
    std::vector<std::string> listing() const
    {
        std::vector<std::string> names;
        for (const auto &e : std::filesystem::recursive_directory_iterator(path_))
            names.push_back(e.path().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string path_;
};

} // namespace lumo::test
