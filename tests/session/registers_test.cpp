// SPDX-License-Identifier: MIT
// Tests of the values the shell keeps in the library (src/session/registers.cpp).
#include <lumoboot.h>

#include <gtest/gtest.h>

namespace {

TEST(ShellRegisters, AsciiGenerationCounter)
{
    // Nothing else in this program touches the counter, so it is still as loaded.
    EXPECT_EQ(lumo_asciigen_internal_start_stop_get(), 0);
    EXPECT_EQ(lumo_asciigen_internal_cmd_count_get(), 0u);

    EXPECT_EQ(lumo_asciigen_internal_cmd_init(), 0);
    EXPECT_EQ(lumo_asciigen_internal_start_stop_get(), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lumo_asciigen_internal_cmd_punch(), 0);
    EXPECT_EQ(lumo_asciigen_internal_cmd_count_get(), 3u);

    // A new generation counts from 0 again; the flag stays 1.
    EXPECT_EQ(lumo_asciigen_internal_cmd_init(), 0);
    EXPECT_EQ(lumo_asciigen_internal_cmd_count_get(), 0u);
    EXPECT_EQ(lumo_asciigen_internal_cmd_punch(), 0);
    EXPECT_EQ(lumo_asciigen_internal_cmd_count_get(), 1u);
    EXPECT_EQ(lumo_asciigen_internal_start_stop_get(), 1);
}

TEST(ShellRegisters, PointersAreKeptAsGiven)
{
    EXPECT_EQ(lumo_parse_tree_root_get(), nullptr);
    EXPECT_EQ(lumo_get_submode_cmd_history(), nullptr);
    EXPECT_EQ(lumo_submode_cmd_history, nullptr);

    int root = 0;
    int history = 0;
    EXPECT_EQ(lumo_parse_tree_root_set(&root), 0);
    lumo_submode_cmd_history_init(&history);
    EXPECT_EQ(lumo_parse_tree_root_get(), &root);
    EXPECT_EQ(lumo_get_submode_cmd_history(), &history);
    EXPECT_EQ(lumo_submode_cmd_history, &history);

    EXPECT_EQ(lumo_parse_tree_root_set(nullptr), 0);
    lumo_submode_cmd_history_init(nullptr);
    EXPECT_EQ(lumo_parse_tree_root_get(), nullptr);
    EXPECT_EQ(lumo_get_submode_cmd_history(), nullptr);
}

} // namespace
