// SPDX-License-Identifier: MIT
// Tests of the access questions (include/lumoboot/access.h, src/access/).
#include "support/alloc_failure.hpp"

#include <lumoboot.h>

#include <ifx.h>

#include "support/fd_capture.hpp"

#include <gtest/gtest.h>

#include <bitset>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace probe = lumo::test::alloc_failure;

namespace {

using vsan_set = std::bitset<4096>;

// The size word is left 0 on purpose: the questions must read all 512 bytes
// whatever it says.
bmask mask_of(const vsan_set &bits)
{
    bmask m;
    std::memset(&m, 0, sizeof m);
    // VSAN n sits in byte n / 8, counted from the top bit down: VSAN 9 goes to byte 1 as 0x80 >> 1
    // = 0x40.
    for (unsigned n = 0; n < 4096; ++n)
        if (bits[n])
            m.bytes[n / 8] |= static_cast<unsigned char>(0x80u >> (n % 8));
    return m;
}

vsan_set set_of(std::initializer_list<unsigned> numbers)
{
    vsan_set s;
    for (unsigned n : numbers)
        s.set(n);
    return s;
}

integer_range range(int32_t low, int32_t high)
{
    return integer_range{low, high};
}

TEST(VsanMask, BitOrderIsHighestBitFirst)
{
    struct place {
        unsigned vsan, byte;
        unsigned char value;
    };
    // The places sit at the edges of bytes and of 32-bit groups, where a wrong byte or bit order
    // shows: VSAN 31 is the lowest bit of byte 3, VSAN 32 the highest bit of byte 4.
    for (const place &p : {place{0, 0, 0x80}, place{1, 0, 0x40}, place{7, 0, 0x01}, place{8, 1, 0x80},
                           place{9, 1, 0x40}, place{31, 3, 0x01}, place{32, 4, 0x80}, place{4095, 511, 0x01}}) {
        SCOPED_TRACE(p.vsan);
        bmask m;
        std::memset(&m, 0, sizeof m);
        m.bytes[p.byte] = p.value;
        EXPECT_EQ(lumo_is_vsan_allowed(&m, static_cast<int32_t>(p.vsan)), 1);
        // Both neighbours must be refused, so an answer that looks at the whole byte fails. The
        // guards keep this test inside 0 to 4095; numbers beyond it have a test of their own.
        if (p.vsan > 0) {
            EXPECT_EQ(lumo_is_vsan_allowed(&m, static_cast<int32_t>(p.vsan - 1)), 0);
        }
        if (p.vsan < 4095) {
            EXPECT_EQ(lumo_is_vsan_allowed(&m, static_cast<int32_t>(p.vsan + 1)), 0);
        }
        // Checks the helper against the same hand-written places, since the other tests build
        // their masks with it.
        EXPECT_EQ(mask_of(set_of({p.vsan})).bytes[p.byte], p.value);
    }
}

TEST(VsanMask, RangeQuestion)
{
    const bmask only5 = mask_of(set_of({5}));
    const bmask run = mask_of(set_of({10, 11, 12, 13, 4095}));
    vsan_set all;
    all.set();
    const bmask everything = mask_of(all);
    vsan_set all_but_last = all;
    all_but_last.reset(4095);
    const bmask gap_at_end = mask_of(all_but_last);
    const bmask none = mask_of({});

    struct row {
        const bmask *mask;
        integer_range r;
        int answer;
    };
    // The rows fail a range at its first number, at its last and just past a run. The two
    // gap_at_end rows differ only in VSAN 4095, so they show that the upper bound itself is
    // tested.
    const row rows[] = {
        {&none, range(6, 5), 1},      // empty range: nothing tested
        {&none, range(-1, 5), 1},     // bounds are unsigned: 0xFFFFFFFF is above 5
        {&only5, range(5, 5), 1},
        {&none, range(5, 5), 0},
        {&only5, range(4, 5), 0},     // first VSAN not permitted
        {&only5, range(5, 6), 0},
        {&run, range(10, 13), 1},
        {&run, range(10, 14), 0},
        {&run, range(9, 13), 0},
        {&run, range(4095, 4095), 1},
        {&everything, range(0, 4095), 1},
        {&gap_at_end, range(0, 4095), 0},
        {&gap_at_end, range(0, 4094), 1},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::to_string(r.r.low) + ".." + std::to_string(r.r.high));
        EXPECT_EQ(lumo_is_vsan_range_allowed(r.mask, &r.r), r.answer);
    }
}

TEST(VsanMask, RestrictedUnlessEveryBitIsSet)
{
    vsan_set all;
    all.set();
    const bmask everything = mask_of(all);
    EXPECT_EQ(lumo_is_user_vsan_restricted(&everything), 0);
    EXPECT_EQ(lumo_is_user_vlan_restricted(&everything), 0);
    // One clear bit must be enough wherever it lies. The places are the ends of the first 32-bit
    // group, the start of the second, a middle one, and the ends of the last, 4064 and 4095.
    for (unsigned clear : {0u, 31u, 32u, 2048u, 4064u, 4095u}) {
        SCOPED_TRACE(clear);
        vsan_set s = all;
        s.reset(clear);
        const bmask m = mask_of(s);
        EXPECT_EQ(lumo_is_user_vsan_restricted(&m), 1);
        EXPECT_EQ(lumo_is_user_vlan_restricted(&m), 1);
    }
    const bmask none = mask_of({});
    EXPECT_EQ(lumo_is_user_vsan_restricted(&none), 1);
    EXPECT_EQ(lumo_is_user_vlan_restricted(&none), 1);
}

// Real indexes of the interface-index library the library is linked with:
// for every type number, an index of that type where the library knows the
// type (a port or a number it accepts), else one it gives no type.
TEST(InterfaceType, RestrictedTypesAndUnknownIndexes)
{
    unsigned known = 0;
    for (std::uint32_t type = 0; type < 256; ++type) {
        SCOPED_TRACE(type);
        const bool restricted = type == 2 || type == 4 || type == 5 || type == 6 || type == 10 || type == 11 ||
                                type == 12 || type == 15;
        bool found = false;
        for (const std::uint32_t index :
             {IFX_PORT_INDEX(type, 1, 1), IFX_NUMBERED_INDEX(type, 1), IFX_NUMBERED_INDEX(type, 0)}) {
            std::uint8_t kind = 0;
            if (ifx_kind_of(index, &kind) == 0 && kind == type) {
                EXPECT_EQ(lumo_is_interface_type_restricted(index), restricted ? 1 : 0);
                found = true;
                break;
            }
        }
        known += found;
        // No type to be had: restricted, the safe answer.
        if (!found) {
            EXPECT_EQ(lumo_is_interface_type_restricted(IFX_NUMBERED_INDEX(type, 1)), 1);
        }
    }
    EXPECT_EQ(known, 15u);
    // Indexes of known types that lie outside their bounds have no type either.
    for (const std::uint32_t malformed : {IFX_PORT_INDEX(IFX_TYPE_FC, 0, 3), IFX_NUMBERED_INDEX(IFX_TYPE_VSAN, 4095),
                                          IFX_NUMBERED_INDEX(IFX_TYPE_NULL, 1)})
        EXPECT_EQ(lumo_is_interface_type_restricted(malformed), 1) << std::hex << malformed;
}

TEST(InterfaceType, PerVsanMasksAreSingleKinds)
{
    for (uint64_t mask : {0x1ull, 0x4ull, 0x10ull, 0x40ull, 0x40000ull, 0x80000ull, 0x8000000ull})
        EXPECT_EQ(lumo_is_interface_type_per_vsan(mask), 1) << std::hex << mask;
    // Zero and single bits outside the accepted set are refused, and so are unions of accepted
    // kinds, such as 0x5 = 0x4 | 0x1. 0x100000001 and 0x8000000000000040 would pass as 0x1 and
    // 0x40 if the mask were cut to 32 bits.
    for (uint64_t mask : {0x0ull, 0x2ull, 0x5ull, 0x41ull, 0x8ull, 0x20000ull, 0xC0000ull, 0x100000000ull,
                          0x100000001ull, 0x8000000000000040ull, ~0ull})
        EXPECT_EQ(lumo_is_interface_type_per_vsan(mask), 0) << std::hex << mask;
}

// Independent of the library's word search: one bit at a time.
std::string reference_list(const vsan_set &bits)
{
    std::string out;
    for (unsigned n = 0; n < 4096; ++n) {
        if (!bits[n])
            continue;
        unsigned last = n;
        // Testing last + 1 against 4096 first keeps the index inside the set when a run ends at
        // 4095.
        while (last + 1 < 4096 && bits[last + 1])
            ++last;
        if (!out.empty())
            out += ',';
        out += std::to_string(n);
        if (last != n)
            out += '-' + std::to_string(last);
        // Skips the run just written; the loop's own increment then goes on after it. Bits 1, 2, 3
        // and 5 give n = 1, last = 3, then 4 is clear and 5 stands alone: "1-3,5".
        n = last;
    }
    return out.empty() ? "none" : out;
}

struct listing_case {
    const char *name;
    vsan_set bits;
    std::string list;
};

std::vector<listing_case> listing_cases()
{
    vsan_set all, two_of_three, alternate;
    all.set();
    // two_of_three leaves out 2, 5, 8 and so on, giving 1365 pairs and a lone 4095. Its 2731
    // numbers take 10183 digits and 2730 separators, 12913 characters in all; alternate, with no
    // pairs, comes to 9684.
    for (unsigned n = 0; n < 4096; ++n) {
        two_of_three[n] = n % 3 != 2;
        alternate[n] = n % 2 == 0;
    }
    return {
        {"none", {}, "none"},
        {"single", set_of({1}), "1"},
        {"runs", set_of({1, 2, 3, 5}), "1-3,5"},
        {"pair", set_of({4, 5}), "4-5"},
        {"first and last", set_of({0, 4095}), "0,4095"},
        {"all", all, "0-4095"},
        {"across words", set_of({30, 32, 33, 63, 64, 65, 4094}), "30,32-33,63-65,4094"},
        {"end run", set_of({4000, 4093, 4094, 4095}), "4000,4093-4095"},
        {"two of three", two_of_three, reference_list(two_of_three)},
        {"alternate", alternate, reference_list(alternate)},
    };
}

class Listing : public ::testing::Test {
protected:
    // The capture state belongs to the library, not to the fixture, so each test starts by
    // resetting it.
    void SetUp() override { lumo_reset_redir2buf(); }
    void TearDown() override
    {
        // The test owns the captured buffer and frees it before the reset. When nothing was
        // captured the pointer is null, which free accepts.
        std::free(lumo_get_buf());
        lumo_reset_redir2buf();
    }
};

TEST_F(Listing, PrintedTexts)
{
    for (const listing_case &c : listing_cases()) {
        SCOPED_TRACE(c.name);
        const bmask m = mask_of(c.bits);
        int last = 0;
        EXPECT_EQ(lumo::test::printed([&] { last = lumo_print_vsan_mask(&m); }), "Permitted vsans: " + c.list + "\n");
        EXPECT_EQ(last, 1); // the result of printing the newline
        // With capture off, the text must go to standard output alone and leave no buffer behind.
        EXPECT_EQ(lumo_get_buf(), nullptr);
    }
}

TEST_F(Listing, CapturedTextsInThreeAppends)
{
    if (!probe::interposed())
        GTEST_SKIP() << "the allocation counter is not in force (valgrind needs "
                        "--soname-synonyms=somalloc=nouserintercepts)";
    for (const listing_case &c : listing_cases()) {
        SCOPED_TRACE(c.name);
        const bmask m = mask_of(c.bits);
        lumo_set_redir2buf();
        // Earlier text in the buffer shows that the listing appends rather than overwrites. It is
        // written before the resize count is read, so its own allocation is not counted.
        lumo_buf_printf("before|");
        lumo::test::fd_capture captured(STDOUT_FILENO);
        const unsigned long resizes = probe::realloc_calls();
        const int last = lumo_print_vsan_mask(&m);
        const unsigned long appends = probe::realloc_calls() - resizes;
        // While capture is on, nothing may reach standard output as well.
        EXPECT_EQ(captured.finish(), "");
        // The same three resizes are expected for every case, so a list with over a thousand runs
        // costs no more of them than "none".
        EXPECT_EQ(appends, 3u);
        EXPECT_EQ(last, 1);
        EXPECT_EQ(std::string(lumo_get_buf(), static_cast<std::size_t>(lumo_get_buf_len())),
                  "before|Permitted vsans: " + c.list + "\n");
        // Each case needs its own release and reset, or the next would append to this one's text.
        std::free(lumo_get_buf());
        lumo_reset_redir2buf();
    }
}

TEST(ListingLength, LongestListIsWholeAndLong)
{
    const std::vector<listing_case> cases = listing_cases();
    // The index depends on the order of listing_cases; the name check below stops the test if
    // another row moves into this place.
    const listing_case &longest = cases[8];
    ASSERT_STREQ(longest.name, "two of three");
    EXPECT_GT(longest.list.size(), 12000u);
    EXPECT_EQ(longest.list.substr(0, 12), "0-1,3-4,6-7,");
    // 4094 leaves remainder 2 when divided by 3 and is missing, so the list must end in a single
    // number after its last pair.
    EXPECT_EQ(longest.list.substr(longest.list.size() - 15), ",4092-4093,4095");
}

} // namespace

// Numbers the mask has no bit for are refused without reading past the mask.
TEST(VsanBounds, NumbersOutsideTheMaskAreNotPermitted)
{
    bmask mask;
    // With every bit set, a 0 below can come only from the number being out of bounds, not from a
    // clear bit.
    std::memset(&mask, 0xFF, sizeof mask);
    EXPECT_EQ(lumo_is_vsan_allowed(&mask, 4095), 1);
    EXPECT_EQ(lumo_is_vsan_allowed(&mask, 4096), 0);
    EXPECT_EQ(lumo_is_vsan_allowed(&mask, -1), 0);
    // 4090 to 4095 are all permitted, so the refusal must come from the part of the range past the
    // mask.
    const integer_range beyond{4090, 5000};
    EXPECT_EQ(lumo_is_vsan_range_allowed(&mask, &beyond), 0);
    // Unlike -1 as the low bound, which makes a range empty, -1 as the high bound makes it run far
    // past the mask, so the answer is 0.
    const integer_range huge{0, -1}; // high 0xFFFFFFFF as unsigned
    EXPECT_EQ(lumo_is_vsan_range_allowed(&mask, &huge), 0);
}
