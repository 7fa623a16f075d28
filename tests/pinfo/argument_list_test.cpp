// SPDX-License-Identifier: MIT
// Tests of the argument list of a parameter-info record (include/lumoboot/pinfo.h, src/pinfo/).
#include <lumoboot.h>

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

// The list holds pointers to arguments that the fixture owns, so the tests tell entries apart by
// address and the contents of a to d do not matter.
struct ArgList : ::testing::Test {
    pinfo info{};
    pinfo_arg a{}, b{}, c{}, d{};

    // Resets the count and appends in order. Slots past the new count may keep pointers from an
    // earlier fill. A failed ASSERT leaves this helper but not the test that called it.
    void fill(std::initializer_list<pinfo_arg *> args)
    {
        pinfo_delete_all_arg(&info);
        for (pinfo_arg *arg : args)
            ASSERT_EQ(pinfo_insert_arg(&info, arg), 0);
    }
    // Copies the entries that num_args covers. It trusts the count, so it must not be called while
    // a test has set one larger than the array.
    std::vector<pinfo_arg *> list() const
    {
        return {info.args, info.args + info.num_args};
    }
};

// The index counts from zero and may equal the number of entries, which appends: with three
// entries, index 3 puts d last. Index 1 turns a, b, c into a, d, b, c.
TEST_F(ArgList, InsertAtIndexMovesLaterEntriesUp)
{
    fill({&a, &b, &c});
    EXPECT_EQ(pinfo_insert_arg_at_index(&info, &d, 1), 0);
    EXPECT_EQ(list(), (std::vector<pinfo_arg *>{&a, &d, &b, &c}));

    fill({&a, &b, &c});
    EXPECT_EQ(pinfo_insert_arg_at_index(&info, &d, 3), 0);
    EXPECT_EQ(list(), (std::vector<pinfo_arg *>{&a, &b, &c, &d}));

    fill({&a, &b, &c});
    EXPECT_EQ(pinfo_insert_arg_at_index(&info, &d, 0), 0);
    EXPECT_EQ(list(), (std::vector<pinfo_arg *>{&d, &a, &b, &c}));
}

// Unlike the insert index, these numbers start at one: number n is args[n - 1]. Deleting closes
// the gap, so removing number 2 from a, b, c leaves a, c, while setting number 2 replaces b in
// place.
TEST_F(ArgList, DeleteAndSetCountFromOne)
{
    fill({&a, &b, &c});
    EXPECT_EQ(pinfo_delete_arg(&info, 1), 0);
    EXPECT_EQ(list(), (std::vector<pinfo_arg *>{&b, &c}));

    fill({&a, &b, &c});
    EXPECT_EQ(pinfo_delete_arg(&info, 3), 0);
    EXPECT_EQ(list(), (std::vector<pinfo_arg *>{&a, &b}));

    fill({&a, &b, &c});
    EXPECT_EQ(pinfo_delete_arg(&info, 2), 0);
    EXPECT_EQ(list(), (std::vector<pinfo_arg *>{&a, &c}));

    fill({&a, &b, &c});
    EXPECT_EQ(pinfo_set_arg(&info, &d, 2), 0);
    EXPECT_EQ(list(), (std::vector<pinfo_arg *>{&a, &d, &c}));
}

// Deleting everything resets the count and leaves the slots alone, so args[1] still holds b. The
// next insert goes to slot 0 again.
TEST_F(ArgList, DeleteAllKeepsPointersAndRestartsAtZero)
{
    fill({&a, &b});
    EXPECT_EQ(pinfo_delete_all_arg(&info), 0);
    EXPECT_EQ(info.num_args, 0);
    EXPECT_EQ(info.args[1], &b);
    EXPECT_EQ(pinfo_insert_arg(&info, &c), 0);
    EXPECT_EQ(list(), (std::vector<pinfo_arg *>{&c}));
}

// Calls outside the list's bounds change nothing and report -1: no write
// outside args, no wrap of the 8-bit count.
TEST_F(ArgList, OutOfBoundsCallsAreRefused)
{
    // On an empty list there is no valid number, so both 0 and 1 must be refused without the count
    // dropping below zero.
    fill({});
    EXPECT_EQ(pinfo_delete_arg(&info, 1), -1);
    EXPECT_EQ(pinfo_delete_arg(&info, 0), -1);
    EXPECT_EQ(info.num_args, 0);

    fill({&a, &b, &c});
    // With three entries, delete and set accept 1 to 3 and insert accepts 0 to 3, so the calls
    // below sit just outside those ranges. Comparing the whole record also catches a write to a
    // slot past the count.
    const pinfo before = info;
    EXPECT_EQ(pinfo_delete_arg(&info, 4), -1);
    EXPECT_EQ(pinfo_delete_arg(&info, -1), -1);
    EXPECT_EQ(pinfo_set_arg(&info, &d, 0), -1);
    EXPECT_EQ(pinfo_set_arg(&info, &d, 4), -1);
    EXPECT_EQ(pinfo_insert_arg_at_index(&info, &d, 4), -1);
    EXPECT_EQ(pinfo_insert_arg_at_index(&info, &d, -1), -1);
    EXPECT_EQ(std::memcmp(&before, &info, sizeof info), 0);

    EXPECT_EQ(pinfo_insert_arg(nullptr, &a), -1);
    EXPECT_EQ(pinfo_delete_all_arg(nullptr), -1);
}

TEST_F(ArgList, FullListRefusesInserts)
{
    // The record is followed by a guard word that an overrun would change.
    struct {
        pinfo info;
        uint32_t guard;
    } rec{};
    rec.guard = 0xa5a5a5a5u;
    // The same argument fills all 64 slots, since duplicates are allowed. Any b found later would
    // come from an insert that should have been refused.
    for (int i = 0; i < LUMO_PINFO_MAX_ARGS; ++i)
        ASSERT_EQ(pinfo_insert_arg(&rec.info, &a), 0);
    EXPECT_EQ(rec.info.num_args, 64);
    EXPECT_EQ(pinfo_insert_arg(&rec.info, &b), -1);
    EXPECT_EQ(pinfo_insert_arg_at_index(&rec.info, &b, 0), -1);
    EXPECT_EQ(pinfo_insert_arg_at_index(&rec.info, &b, 64), -1);
    EXPECT_EQ(rec.info.num_args, 64);
    EXPECT_EQ(rec.info.args[63], &a);
    EXPECT_EQ(rec.guard, 0xa5a5a5a5u);

    // The last entry is still reachable by number.
    EXPECT_EQ(pinfo_set_arg(&rec.info, &c, 64), 0);
    EXPECT_EQ(rec.info.args[63], &c);
    EXPECT_EQ(pinfo_delete_arg(&rec.info, 64), 0);
    EXPECT_EQ(rec.info.num_args, 63);
}

// Number 100 lies within the false count of 200 but outside the 64 slots, so a check against the
// count alone would let it through. Edits are refused and leave the count as it is; deleting
// everything is the way back to a usable record.
TEST_F(ArgList, CorruptCountIsNotEdited)
{
    info.num_args = 200;
    EXPECT_EQ(pinfo_insert_arg(&info, &a), -1);
    EXPECT_EQ(pinfo_delete_arg(&info, 100), -1);
    EXPECT_EQ(pinfo_set_arg(&info, &a, 100), -1);
    EXPECT_EQ(info.num_args, 200);
    EXPECT_EQ(pinfo_delete_all_arg(&info), 0);
    EXPECT_EQ(info.num_args, 0);
}

TEST(LatestIntfMask, OnlyTheLatestInterfaceArgumentCounts)
{
    pinfo info{};
    pinfo_arg intf_arg{}, range_arg{}, int_arg{};
    intf_arg.type = TYPE_INTERFACE;
    intf_arg.intf_mask = 0x10;
    range_arg.type = TYPE_INTERFACE_RANGE;
    range_arg.intf_mask = 0;
    int_arg.type = TYPE_INT;
    int_arg.intf_mask = 0x99; // not an interface argument: never consulted

    // The output starts as 123 so that the check for zero proves it was written. A failed lookup
    // returns -1 and also clears the mask.
    uint64_t mask = 123;
    EXPECT_EQ(pinfo_get_latest_intf_mask(&info, &mask), -1);
    EXPECT_EQ(mask, 0u);

    // The integer argument is newer but is passed over, so the answer comes from the interface
    // argument before it.
    pinfo_insert_arg(&info, &intf_arg);
    pinfo_insert_arg(&info, &int_arg);
    mask = 123;
    EXPECT_EQ(pinfo_get_latest_intf_mask(&info, &mask), 0);
    EXPECT_EQ(mask, 0x10u);

    // Number 2 is the integer argument. The range that takes its place is now the latest interface
    // argument, and its zero mask means failure: the lookup must not fall back to the older 0x10.
    pinfo_delete_arg(&info, 2);
    pinfo_insert_arg(&info, &range_arg);
    mask = 123;
    EXPECT_EQ(pinfo_get_latest_intf_mask(&info, &mask), -1);
    EXPECT_EQ(mask, 0u);

    // The list refers to range_arg itself, so the new mask takes effect without another insert.
    // Bit 63 shows that the full 64-bit width survives.
    range_arg.intf_mask = UINT64_C(1) << 63;
    EXPECT_EQ(pinfo_get_latest_intf_mask(&info, &mask), 0);
    EXPECT_EQ(mask, UINT64_C(1) << 63);

    // No interface argument at all.
    pinfo_delete_all_arg(&info);
    pinfo_insert_arg(&info, &int_arg);
    mask = 123;
    EXPECT_EQ(pinfo_get_latest_intf_mask(&info, &mask), -1);
    EXPECT_EQ(mask, 0u);
}

TEST(LatestIntfMask, NullEntriesAndCorruptCountAreSafe)
{
    pinfo info{};
    pinfo_arg intf_arg{};
    intf_arg.type = TYPE_INTERFACE;
    intf_arg.intf_mask = 0x4;
    pinfo_insert_arg(&info, &intf_arg);
    // The null comes after the interface argument, so the lookup has to pass over it to reach 0x4.
    pinfo_insert_arg(&info, nullptr);
    uint64_t mask = 0;
    EXPECT_EQ(pinfo_get_latest_intf_mask(&info, &mask), 0);
    EXPECT_EQ(mask, 0x4u);

    info.num_args = 255; // entries past the array are never read
    EXPECT_EQ(pinfo_get_latest_intf_mask(&info, &mask), 0);
    EXPECT_EQ(mask, 0x4u);
}

TEST(BasicCopy, KeepsContextAndPointersButNoArguments)
{
    pinfo src;
    // A nonzero pattern in every byte makes any field that the copy misses stand out against the
    // zeroed destination.
    std::memset(&src, 0x5c, sizeof src);
    pinfo_arg a{}, b{}, c{};
    // The pattern leaves a count of 0x5c, which is 92 and more than the 64 slots, so the inserts
    // would be refused without this reset.
    src.num_args = 0;
    pinfo_insert_arg(&src, &a);
    pinfo_insert_arg(&src, &b);
    pinfo_insert_arg(&src, &c);

    pinfo dst;
    std::memset(&dst, 0, sizeof dst);
    EXPECT_EQ(pinfo_basic_copy(&dst, &src), 0);
    EXPECT_EQ(dst.num_args, 0);
    EXPECT_EQ(dst.args[2], &c);
    // The copy must equal the source in everything but the count, including the slots that the
    // zero count no longer covers. The source keeps its own count of 3.
    pinfo expected = src;
    expected.num_args = 0;
    EXPECT_EQ(std::memcmp(&dst, &expected, sizeof dst), 0);
    EXPECT_EQ(src.num_args, 3);

    // A null source is not an error: it returns 0 and clears the destination.
    EXPECT_EQ(pinfo_basic_copy(&dst, nullptr), 0);
    const pinfo zero{};
    EXPECT_EQ(std::memcmp(&dst, &zero, sizeof dst), 0);

    // Copying a record onto itself only drops the arguments.
    EXPECT_EQ(pinfo_basic_copy(&src, &src), 0);
    EXPECT_EQ(src.num_args, 0);
    EXPECT_EQ(src.args[0], &a);
}

TEST(Populate, ArgumentAndInterfaceRecords)
{
    pinfo_arg arg{};
    // Set beforehand because populate_param_arg has no parameter for it and must leave it as it
    // was.
    arg.addr_type = TYPE_IPV6;
    int value = 0;
    EXPECT_EQ(populate_param_arg(&arg, -3, lumo_get_param_type_from_mask(0x40200001u, 7), 0x80000,
                                 &value),
              0);
    EXPECT_EQ(arg.token_id, -3);
    EXPECT_EQ(arg.type, 0x40200001u);
    EXPECT_EQ(arg.intf_mask, 0x80000u);
    EXPECT_EQ(arg.value, &value);
    EXPECT_EQ(arg.addr_type, static_cast<uint32_t>(TYPE_IPV6));

    intf_range range;
    std::memset(&range, 0xee, sizeof range);
    const intf_range before = range;
    // The last usable index is 64. Larger ones are ignored yet still return 0, so a caller cannot
    // learn from the result that nothing was stored.
    EXPECT_EQ(populate_intf_range(&range, 65, 1, 2), 0);
    EXPECT_EQ(populate_intf_range(&range, UINT32_MAX, 1, 2), 0);
    EXPECT_EQ(std::memcmp(&range, &before, sizeof range), 0);
    EXPECT_EQ(populate_intf_range(&range, 64, 0x1000, 0x1003), 0);
    EXPECT_EQ(range.range[64].first, 0x1000u);
    EXPECT_EQ(range.range[64].last, 0x1003u);
    // Filling an entry does not touch count, which still shows the 0xee pattern; keeping it up to
    // date is left to the caller.
    EXPECT_EQ(range.count, 0xeeeeeeeeu);
    EXPECT_EQ(populate_intf_range(&range, 0, 5, 6), 0);
    EXPECT_EQ(range.range[0].first, 5u);
    EXPECT_EQ(range.range[0].last, 6u);

    mono_intf_range mono{};
    EXPECT_EQ(populate_mono_intf_range(&mono, 7, 9), 0);
    EXPECT_EQ(mono.first, 7u);
    EXPECT_EQ(mono.last, 9u);

    intf one{};
    // The value has its top bit set, so it checks that all 32 bits of the index are kept.
    EXPECT_EQ(populate_intf(&one, 0xdeadbeefu), 0);
    EXPECT_EQ(one.ifindex, 0xdeadbeefu);
}

} // namespace
