// SPDX-License-Identifier: MIT
// Tests of the help-info and interface-table records (include/lumoboot/intf.h, src/intf/).
#include "support/fd_capture.hpp"
#include "support/text_cat.hpp"
#include <lumoboot.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using lumo::test::printed;

// Compares raw bytes, including those behind a string's terminator and in unused fields. It
// therefore only suits records whose every byte has been set.
bool same(const void *a, const void *b, std::size_t n) { return std::memcmp(a, b, n) == 0; }

// Builds the sample help record on memory filled with 0x5A, so that anything the reset fails to
// clear shows up as a difference or as odd text in the tests that use it.
intf_help_info fc_help()
{
    intf_help_info h;
    std::memset(&h, 0x5A, sizeof h);
    lumo_intf_help_info_reset(&h, "Fibre Channel interface");
    lumo_intf_help_info_add(&h, "slot", 1, 48);
    lumo_intf_help_info_add(&h, "port", 1, 64);
    return h;
}

// Builds the sample entry, also on dirty memory. The help record passed in is a local that ends
// with this function; the entry stays valid because it holds its own copy.
interface_table_entry fc_entry()
{
    interface_table_entry e;
    std::memset(&e, 0x5A, sizeof e);
    const intf_help_info h = fc_help();
    set_interface_table_entry(&e, 0x10, "fc", 2, 1, "fc_verify", "fc_list", "libfc.so", &h, 3);
    return e;
}

// The full text of the sample entry, shared by the show, copy and table tests. The mask 0x10
// appears in decimal as 16, and the first help field follows on the line of the help text while
// the second starts a new one.
const char fc_entry_text[] = "\n Interface Mask:16 Interface Name:fc  Minimum match length:2  Interface format:1 "
                            " Ifindex Verification func:fc_verify  Ifindex Listing func:fc_list "
                            " Library name:libfc.so  Ascii gen priority:3 "
                            "\n Interface help information:\n"
                            "Intf help str:Fibre Channel interface \t slot <1-48>\n\t port <1-64>\n";

TEST(IntfHelpInfo, ResetClearsEverythingAndCutsTheText)
{
    // Starts from a record with two fields, so the reset has old names, ranges and a field count
    // to clear.
    intf_help_info h = fc_help();
    const std::string long_help(80, 'h');
    EXPECT_EQ(lumo_intf_help_info_reset(&h, long_help.c_str()), 0);
    intf_help_info expected;
    // The expected record is zero except for 63 characters of text, one less than a 64-byte field
    // so that a terminator fits. Comparing all bytes shows that the old fields are gone too.
    std::memset(&expected, 0, sizeof expected);
    std::memcpy(expected.help_str, long_help.data(), 63);
    EXPECT_TRUE(same(&h, &expected, sizeof h));

    // A null text counts as an empty one and succeeds; only a null record is an error.
    EXPECT_EQ(lumo_intf_help_info_reset(&h, nullptr), 0);
    EXPECT_STREQ(h.help_str, "");
    EXPECT_EQ(lumo_intf_help_info_reset(nullptr, "x"), -1);
}

TEST(IntfHelpInfo, FiveFieldsFitTheSixthIsRefused)
{
    // Each field gets its own name and range, f0 with 0 to 0 up to f4 with 4 to 40, so a value
    // stored in the wrong slot is noticed.
    intf_help_info h;
    lumo_intf_help_info_reset(&h, "help");
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(lumo_intf_help_info_add(&h, lumo::test::cat("f", std::to_string(i)).c_str(), i, 10 * i), 0);
    EXPECT_EQ(h.num_fields, 5);
    EXPECT_STREQ(h.fields[4].name, "f4");
    EXPECT_EQ(h.fields[4].max, 40);

    // A refused add must change nothing, neither the count nor any byte of the fifth field, so the
    // whole record is compared with a copy taken before.
    const intf_help_info before = h;
    EXPECT_EQ(lumo_intf_help_info_add(&h, "f5", 5, 50), -1);
    EXPECT_TRUE(same(&h, &before, sizeof h));
}

TEST(IntfHelpInfo, AddCutsTheNameAndRefusesBrokenRecords)
{
    intf_help_info h;
    lumo_intf_help_info_reset(&h, "");
    // The name is cut to 63 characters and the call still succeeds. The range is stored without a
    // sign check, so negative bounds are accepted.
    const std::string long_name(70, 'n');
    EXPECT_EQ(lumo_intf_help_info_add(&h, long_name.c_str(), -5, -1), 0);
    EXPECT_EQ(std::string(h.fields[0].name), long_name.substr(0, 63));
    // A null name still uses up a slot, stored as an empty string.
    EXPECT_EQ(lumo_intf_help_info_add(&h, nullptr, 0, 0), 0);
    EXPECT_STREQ(h.fields[1].name, "");

    // A count of -1 would place the new field in front of the array. The add must refuse it and
    // leave the record as it was, not repair the count.
    h.num_fields = -1;
    const intf_help_info before = h;
    EXPECT_EQ(lumo_intf_help_info_add(&h, "x", 1, 2), -1);
    EXPECT_TRUE(same(&h, &before, sizeof h));
    EXPECT_EQ(lumo_intf_help_info_add(nullptr, "x", 1, 2), -1);
}

TEST(IntfHelpInfo, CopyFromNullSourceAndToNullDestination)
{
    // The destination starts with content, because copying from a null source is defined as
    // clearing it and returns 0. A null destination is the case that fails.
    intf_help_info dst = fc_help();
    EXPECT_EQ(lumo_intf_help_info_copy(nullptr, &dst), 0);
    EXPECT_STREQ(dst.help_str, "");
    EXPECT_EQ(dst.num_fields, 0);

    const intf_help_info src = fc_help();
    EXPECT_EQ(lumo_intf_help_info_copy(&src, nullptr), -1);
}

TEST(IntfHelpInfo, CopyMakesAnEqualRecord)
{
    const intf_help_info src = fc_help();
    intf_help_info dst;
    // This fill differs from the 0x5A used for the source, so bytes left uncopied cannot match by
    // chance.
    std::memset(&dst, 0x33, sizeof dst);
    EXPECT_EQ(lumo_intf_help_info_copy(&src, &dst), 0);
    EXPECT_TRUE(same(&src, &dst, sizeof dst));

    // Onto itself: the record is kept, not cleared.
    EXPECT_EQ(lumo_intf_help_info_copy(&dst, &dst), 0);
    // Clearing the destination before reading the source would wipe both when they are the same
    // record; the comparison with the untouched original rules that out.
    EXPECT_TRUE(same(&src, &dst, sizeof dst));
}

TEST(IntfHelpInfo, CopyReadsNoMoreThanFiveFields)
{
    intf_help_info src;
    lumo_intf_help_info_reset(&src, "s");
    for (int i = 0; i < 5; ++i)
        lumo_intf_help_info_add(&src, "f", i, i);
    // The count is set by hand, since the add function would stop at five. Trusting the 9 would
    // read and write past the fields array, so the copy must lower it to 5.
    src.num_fields = 9;
    intf_help_info dst;
    EXPECT_EQ(lumo_intf_help_info_copy(&src, &dst), 0);
    EXPECT_EQ(dst.num_fields, 5);
}

TEST(IntfHelpInfo, Show)
{
    const intf_help_info h = fc_help();
    // The result starts at -1 so that the 0 checked later must come from the call.
    int rc = -1;
    EXPECT_EQ(printed([&] { rc = lumo_intf_help_info_show(&h); }),
              "\n Interface help information:\nIntf help str:Fibre Channel interface \t slot <1-48>\n\t port <1-64>\n");
    EXPECT_EQ(rc, 0);

    intf_field_help_info f{};
    std::strcpy(f.name, "x");
    // The range is printed as low, hyphen, high with no special form for negative bounds, hence
    // <-5--1>.
    f.min = -5;
    f.max = -1;
    EXPECT_EQ(printed([&] { rc = lumo_intf_field_help_info_show(&f); }), "\t x <-5--1>");
    EXPECT_EQ(rc, 0);

    // A null record prints nothing and returns -1. The result variable held 0 before, so the
    // change is visible.
    EXPECT_EQ(printed([&] { rc = lumo_intf_help_info_show(nullptr); }), "");
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(printed([&] { rc = lumo_intf_field_help_info_show(nullptr); }), "");
    EXPECT_EQ(rc, -1);
}

TEST(InterfaceTableEntry, SetStoresEveryValueCutToItsField)
{
    interface_table_entry e = fc_entry();
    EXPECT_EQ(e.intf_mask, 0x10u);
    EXPECT_STREQ(e.intf_name, "fc");
    EXPECT_EQ(e.min_match_len, 2);
    EXPECT_EQ(e.intf_format, 1);
    EXPECT_STREQ(e.verify_func, "fc_verify");
    EXPECT_STREQ(e.list_func, "fc_list");
    EXPECT_STREQ(e.lib_name, "libfc.so");
    EXPECT_EQ(e.asciigen_priority, 3);
    const intf_help_info h = fc_help();
    EXPECT_TRUE(same(&e.help_info, &h, sizeof h));

    // One long text is given to all four string fields. Each keeps one character less than its
    // size: 35 for the name, 47 for both function names and 23 for the library, which leaves room
    // for the terminator.
    const std::string l(100, 'x');
    EXPECT_EQ(set_interface_table_entry(&e, 1, l.c_str(), 0, 0, l.c_str(), l.c_str(), l.c_str(), nullptr, 0), 0);
    EXPECT_EQ(std::string(e.intf_name), l.substr(0, 35));
    EXPECT_EQ(std::string(e.verify_func), l.substr(0, 47));
    EXPECT_EQ(std::string(e.list_func), l.substr(0, 47));
    EXPECT_EQ(std::string(e.lib_name), l.substr(0, 23));
    // A null help record gives an empty help.
    EXPECT_STREQ(e.help_info.help_str, "");
    EXPECT_EQ(e.help_info.num_fields, 0);

    // Null strings are stored as empty ones and the call succeeds; only a null entry is refused.
    EXPECT_EQ(set_interface_table_entry(&e, 1, nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr, 0), 0);
    EXPECT_STREQ(e.intf_name, "");
    EXPECT_STREQ(e.lib_name, "");
    EXPECT_EQ(set_interface_table_entry(nullptr, 1, "a", 0, 0, "b", "c", "d", nullptr, 0), -1);
}

TEST(InterfaceTableEntry, SetWithItsOwnHelpRecordKeepsIt)
{
    // The help record passed in lies inside the entry being overwritten. Clearing the entry before
    // copying the help would lose it, so the stored help is compared with a fresh sample.
    interface_table_entry e = fc_entry();
    EXPECT_EQ(set_interface_table_entry(&e, 0x20, "eth", 3, 2, "v", "l", "lib", &e.help_info, 4), 0);
    const intf_help_info h = fc_help();
    EXPECT_TRUE(same(&e.help_info, &h, sizeof h));
}

TEST(InterfaceTableEntry, ShowFullEntry)
{
    const interface_table_entry e = fc_entry();
    int rc = -1;
    EXPECT_EQ(printed([&] { rc = show_interface_table_entry(&e); }), fc_entry_text);
    EXPECT_EQ(rc, 0);
}

TEST(InterfaceTableEntry, ShowEmptyEntryAndNegativeMask)
{
    // Empty strings and zero numbers are left out of the text. Only the mask and the help heading
    // are printed regardless of their content.
    interface_table_entry e;
    std::memset(&e, 0, sizeof e);
    EXPECT_EQ(printed([&] { show_interface_table_entry(&e); }),
              "\n Interface Mask:0\n Interface help information:\n");
    // The mask is printed as a signed number, so the top bit alone appears as the lowest 64-bit
    // value.
    e.intf_mask = UINT64_C(1) << 63;
    EXPECT_EQ(printed([&] { show_interface_table_entry(&e); }),
              "\n Interface Mask:-9223372036854775808\n Interface help information:\n");
    // A null entry prints nothing yet returns 0, whereas the help record printers return -1 for
    // null. Starting at -1 makes the difference visible.
    int rc = -1;
    EXPECT_EQ(printed([&] { rc = show_interface_table_entry(nullptr); }), "");
    EXPECT_EQ(rc, 0);
}

TEST(InterfaceTableEntry, CopyShowsTheSameAsTheOriginal)
{
    // Equality is judged by the printed text, so this test makes no claim about unused bytes in
    // the two entries.
    const interface_table_entry src = fc_entry();
    interface_table_entry dst;
    std::memset(&dst, 0x33, sizeof dst);
    EXPECT_EQ(copy_interface_table_entry(&src, &dst), 0);
    EXPECT_EQ(printed([&] { show_interface_table_entry(&dst); }), printed([&] { show_interface_table_entry(&src); }));

    // Copying an entry onto itself must keep its content, as with the help record.
    EXPECT_EQ(copy_interface_table_entry(&dst, &dst), 0);
    EXPECT_EQ(printed([&] { show_interface_table_entry(&dst); }), fc_entry_text);
    EXPECT_EQ(copy_interface_table_entry(nullptr, &dst), -1);
    EXPECT_EQ(copy_interface_table_entry(&src, nullptr), -1);
}

// The frame that every table is printed in, kept apart from the entries so that the empty and the
// filled table are checked against the same text.
const char table_heading[] = "=======================================\n"
                             "Displaying Interface Table\n"
                             "=======================================\n";
const char table_closing[] = "=======================================\n";

TEST(InterfaceTable, ShowEmptyTable)
{
    // The first call passes a real entry with a count of 0, the second a null table with a count
    // of 4. Both print just the frame, so neither the pointer nor the count is relied on alone.
    const interface_table_entry e = fc_entry();
    int rc = -1;
    EXPECT_EQ(printed([&] { rc = show_interface_table(&e, 0); }), std::string(table_heading) + table_closing);
    EXPECT_GE(rc, 0);
    EXPECT_EQ(printed([] { show_interface_table(nullptr, 4); }), std::string(table_heading) + table_closing);
}

TEST(InterfaceTable, ShowEntriesInArrayOrder)
{
    // Each entry is led by a dashed line and followed by an extra newline. The second entry is
    // nearly empty and its mask 0x20 prints as 32, so swapped entries would be noticed.
    interface_table_entry table[2];
    table[0] = fc_entry();
    std::memset(&table[1], 0, sizeof table[1]);
    table[1].intf_mask = 0x20;
    EXPECT_EQ(printed([&] { show_interface_table(table, 2); }),
              std::string(table_heading) + "---------------------------------------\n" + fc_entry_text + "\n" +
                  "---------------------------------------\n"
                  "\n Interface Mask:32\n Interface help information:\n\n" +
                  table_closing);
}

} // namespace
