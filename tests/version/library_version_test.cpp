// SPDX-License-Identifier: MIT
// Tests of the library version (include/lumoboot/version.h, src/version/).
#include <lumoboot.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LibraryVersion, AgreesWithTheHeaderItWasBuiltWith)
{
    int major = -1, minor = -1, patch = -1;
    const char *text = lumo_version(&major, &minor, &patch);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, LUMOBOOT_VERSION);
    EXPECT_EQ(major, LUMOBOOT_VERSION_MAJOR);
    EXPECT_EQ(minor, LUMOBOOT_VERSION_MINOR);
    EXPECT_EQ(patch, LUMOBOOT_VERSION_PATCH);
    EXPECT_EQ(std::string(text), std::to_string(major) + "." + std::to_string(minor) + "." +
                                     std::to_string(patch));
    // The project's one version number, as the build configured it.
    EXPECT_STREQ(text, LUMO_TEST_PROJECT_VERSION);
}

TEST(LibraryVersion, EachNumberMayBeLeftOut)
{
    int major = -1, minor = -1, patch = -1;
    EXPECT_STREQ(lumo_version(nullptr, nullptr, nullptr), LUMOBOOT_VERSION);
    EXPECT_STREQ(lumo_version(nullptr, &minor, nullptr), LUMOBOOT_VERSION);
    EXPECT_EQ(minor, LUMOBOOT_VERSION_MINOR);
    lumo_version(&major, nullptr, &patch);
    EXPECT_EQ(major, LUMOBOOT_VERSION_MAJOR);
    EXPECT_EQ(patch, LUMOBOOT_VERSION_PATCH);
    // The same static text on every call.
    EXPECT_EQ(lumo_version(nullptr, nullptr, nullptr), lumo_version(nullptr, nullptr, nullptr));
}

} // namespace
