// SPDX-License-Identifier: MIT
// A module that does not answer: the shell gives up after its time limit,
// not after the module's own time, prints the library's timeout message and
// goes on with the next command.
#include "tools/lumosh/lumosh_run.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace {

long long run_ms(lumo::test::temp_dir &dir, const std::string &input,
                 const std::vector<std::pair<std::string, std::string>> &env, lumosh::test::run_result &r)
{
    const auto start = std::chrono::steady_clock::now();
    r = lumosh::test::run_lumosh(dir,
                                 {"--serve", "--timeout", "2000", "--tree", lumosh::test::example_image(),
                                  "--user", "tester"},
                                 input, env);
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

TEST(LumoshTimeout, WaitsForTheLimitAndALittleNotForTheModule)
{
    lumo::test::temp_dir dir;
    lumosh::test::run_result r;
    // The same session with a module that answers at once: what starting
    // and ending the modules costs on this machine.
    const long long quick = run_ms(dir, "show users | count\nshow vsan permitted\n", {}, r);
    ASSERT_EQ(r.output, "2\nPermitted vsans: 0-4095\n");
    const long long slow =
        run_ms(dir, "show users | count\nshow vsan permitted\n", {{"LUMOD_TEST_FAULT", "show_users:sleep=60000"}}, r);
    EXPECT_EQ(r.output, "Process did not respond within the expected timeframe, please try again.\n"
                        "Permitted vsans: 0-4095\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_GE(slow, 2000);
    EXPECT_LT(slow - quick, 2000 + 5000) << "the module's minute, not the shell's two seconds";
}

} // namespace
