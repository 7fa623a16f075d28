// SPDX-License-Identifier: MIT
// Tests of telling a terminal from its device number alone
// (src/session/terminal_device.hpp), against a folder of device entries of
// the test's own in the place of the kernel's.
#include "session/terminal_device.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using lumo::session::is_terminal_device;
using lumo::test::temp_dir;

namespace {

// A folder laid out as /sys/dev/char: "<major>:<minor>/subsystem" links to
// the device's class.
class TerminalDevice : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(scratch.ok()); }

    void entry(unsigned major_number, unsigned minor_number, const std::string &device_class)
    {
        const std::string dir = scratch / (std::to_string(major_number) + ":" + std::to_string(minor_number));
        fs::create_directories(dir);
        fs::create_symlink("../../../../class/" + device_class, dir + "/subsystem");
    }

    temp_dir scratch;
};

TEST_F(TerminalDevice, TerminalMajorsNeedNoEntry)
{
    for (const dev_t d : {makedev(4, 64), makedev(4, 0), makedev(136, 0), makedev(136, 15), makedev(143, 1048575)}) {
        SCOPED_TRACE(major(d));
        EXPECT_TRUE(is_terminal_device(scratch.path().c_str(), d));
    }
    for (const dev_t d : {makedev(3, 0), makedev(135, 0), makedev(144, 0), makedev(1, 3), makedev(10, 130)}) {
        SCOPED_TRACE(major(d));
        EXPECT_FALSE(is_terminal_device(scratch.path().c_str(), d));
    }
}

TEST_F(TerminalDevice, OtherDevicesAreTerminalsWhenTheKernelsClassSaysSo)
{
    entry(204, 64, "tty"); // a board's own serial port
    entry(1, 3, "mem");    // /dev/null
    entry(10, 130, "misc"); // /dev/watchdog
    entry(5, 2, "tty");    // the multiplexer: of the class, but never a notice's terminal
    EXPECT_TRUE(is_terminal_device(scratch.path().c_str(), makedev(204, 64)));
    EXPECT_FALSE(is_terminal_device(scratch.path().c_str(), makedev(204, 65))); // no entry
    EXPECT_FALSE(is_terminal_device(scratch.path().c_str(), makedev(1, 3)));
    EXPECT_FALSE(is_terminal_device(scratch.path().c_str(), makedev(10, 130)));
    EXPECT_FALSE(is_terminal_device(scratch.path().c_str(), makedev(5, 2)));
    EXPECT_FALSE(is_terminal_device("/nonexistent-lumo-devices", makedev(204, 64)));
}

// A class whose name only ends in "tty" is another class.
TEST_F(TerminalDevice, TheClassNameMustBeTtyExactly)
{
    entry(250, 0, "notty");
    entry(251, 0, "tty_extra");
    EXPECT_FALSE(is_terminal_device(scratch.path().c_str(), makedev(250, 0)));
    EXPECT_FALSE(is_terminal_device(scratch.path().c_str(), makedev(251, 0)));
}

} // namespace
