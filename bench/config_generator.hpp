// SPDX-License-Identifier: MIT
// Generated switch configurations for the diff benchmarks: a running
// configuration of a given size and the same after a share of its lines was
// edited, the same texts for the same seed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace lumo::bench {

using block = std::vector<std::string>;  // a top-level line and the lines under it

class config_maker {
public:
    explicit config_maker(std::uint32_t seed) : rng_(seed) {}

    unsigned pick(unsigned n) { return static_cast<unsigned>(rng_() % n); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }

    std::string pwwn()
    {
        char s[32];
        std::snprintf(s, sizeof s, "%02x:00:00:24:ff:%02x:%02x:%02x", 0x10 + pick(0x40), pick(256), pick(256),
                      pick(256));
        return s;
    }

    // A running configuration of about `lines` lines.
    std::vector<block> switch_config(std::size_t lines)
    {
        std::vector<block> c;
        for (const char *l : {"version 9.4(1)", "feature npiv", "feature fport-channel-trunk", "hostname sw-core-a"})
            c.push_back({l});
        const std::size_t vsans = lines / 100 + 1, aliases = lines / 12, zones = lines * 3 / 40,
                          interfaces = lines * 2 / 25, policies = lines / 100, routes = lines / 25;
        block vdb{"vsan database"};
        for (std::size_t v = 0; v < vsans; ++v)
            vdb.push_back("  vsan " + std::to_string(10 + v) + " name \"fabric_" + std::to_string(v) + "\"");
        c.push_back(vdb);
        block adb{"device-alias database"};
        for (std::size_t a = 0; a < aliases; ++a)
            adb.push_back("  device-alias name host_" + std::to_string(a) + " pwwn " + pwwn());
        c.push_back(adb);
        block zoneset{"zoneset name zs_fabric_a vsan 10"};
        for (std::size_t z = 0; z < zones; ++z) {
            const std::string name = "z_host_" + std::to_string(z);
            block b{"zone name " + name + " vsan 10"};
            for (unsigned m = 2 + pick(3); m-- > 0;)
                b.push_back("  member pwwn " + pwwn());
            c.push_back(b);
            zoneset.push_back("  member " + name);
        }
        c.push_back(zoneset);
        for (std::size_t i = 0; i < interfaces; ++i) {
            block b{"interface fc" + std::to_string(1 + i / 48) + "/" + std::to_string(1 + i % 48)};
            b.push_back("  switchport speed " + std::string(pick(2) ? "32000" : "16000"));
            b.push_back("  switchport mode F");
            if (pick(2))
                b.push_back("  switchport description host_" + std::to_string(pick(100000)));
            b.push_back("  port-license acquire");
            b.push_back("  no shutdown");
            c.push_back(b);
        }
        for (std::size_t p = 0; p < policies; ++p) {
            block b{"policy-map type qos pm_" + std::to_string(p)};
            for (unsigned k = 0; k < 3; ++k) {
                b.push_back("  class c_" + std::to_string(k));
                b.push_back("    set cos " + std::to_string(pick(8)));
                b.push_back("    police cir " + std::to_string(100 * (1 + pick(100))) + " mbps");
            }
            c.push_back(b);
        }
        for (std::size_t r = 0; r < routes; ++r)
            c.push_back({"ip route 10." + std::to_string(r / 256 % 256) + "." + std::to_string(r % 256) +
                         ".0/24 10.0.0." + std::to_string(1 + pick(254))});
        return c;
    }

    // The configuration after about `fraction` of its lines were edited:
    // lines removed, changed and added, blocks removed, added and moved.
    std::vector<block> changed(std::vector<block> c, double fraction)
    {
        std::vector<block> out, moved;
        for (block &b : c) {
            if (chance(fraction / 4))
                continue;  // removed with its lines
            if (chance(fraction / 4)) {
                moved.push_back(std::move(b));  // same block elsewhere: no difference
                continue;
            }
            block nb{b[0]};
            for (std::size_t i = 1; i < b.size(); ++i) {
                if (chance(fraction / 3))
                    continue;
                nb.push_back(chance(fraction / 3) ? b[i] + " 2" : b[i]);
                if (chance(fraction / 3))
                    nb.push_back(b[i].substr(0, b[i].find_first_not_of(' ')) + "member pwwn " + pwwn());
            }
            out.push_back(std::move(nb));
        }
        for (block &b : moved)
            out.insert(out.begin() + pick(static_cast<unsigned>(out.size())), std::move(b));
        for (std::size_t i = c.size() / 50 + 1; i-- > 0;)
            out.push_back({"zone name z_new_" + std::to_string(i) + " vsan 20", "  member pwwn " + pwwn()});
        return out;
    }

private:
    std::mt19937 rng_;
};

inline std::string joined(const std::vector<block> &c)
{
    std::string s;
    for (const block &b : c)
        for (const std::string &l : b)
            s += l + '\n';
    return s;
}

// The old and new running configuration of about `lines` lines, about 2% of
// the lines changed: the texts every diff benchmark of that size compares.
inline std::pair<std::string, std::string> switch_texts(std::size_t lines)
{
    config_maker m(static_cast<std::uint32_t>(lines));
    const std::vector<block> c = m.switch_config(lines);
    return {joined(c), joined(m.changed(c, 0.02))};
}

} // namespace lumo::bench
