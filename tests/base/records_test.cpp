// SPDX-License-Identifier: MIT
// Tests of the base vocabulary (include/lumoboot/types.h, byteorder.h, bmask.h; src/base/) and of
// the image record layout of tree.h.
#include <lumoboot.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(TypeCodes, ValuesAreFixed)
{
    EXPECT_EQ(TYPE_INT, 0x40100001u);
    EXPECT_EQ(TYPE_HEX_MULTI_RANGE, 0x40100080u);
    EXPECT_EQ(TYPE_COMMUNITY, 0x40700001u);
    // Either-address is a code of its own, not the union of two tests.
    EXPECT_NE(static_cast<unsigned>(TYPE_IPV4_OR_V6), static_cast<unsigned>(TYPE_IPV4));
    EXPECT_NE(static_cast<unsigned>(TYPE_IPV4_OR_V6), static_cast<unsigned>(TYPE_IPV6));
}

TEST(TypeCodes, ParamTypeFromMaskJoinsHalves)
{
    EXPECT_EQ(lumo_get_param_type_from_mask(1, 2), 0x0000000200000001ull);
    EXPECT_EQ(lumo_get_param_type_from_mask(0xffffffffu, 0), 0xffffffffull);
}

// Writing a field through its accessor lands on the documented bytes of the
// record, big-endian, whatever the host order.
TEST(ImageRecords, AccessorsWriteDocumentedBytes)
{
    array_tree_node node;
    std::memset(&node, 0, sizeof node);
    auto *raw = reinterpret_cast<unsigned char *>(&node);

    lumo_set_be16(node.num_children, 0x0102);
    lumo_set_be32(node.token_id, 0xA1B2C3D4u);
    lumo_set_be64(node.params[0].intf_mask, 0x1122334455667788ull);
    lumo_set_be16(node.children[191], 0xBEEF);

    EXPECT_EQ(raw[566], 0x01);
    EXPECT_EQ(raw[567], 0x02);
    EXPECT_EQ(raw[336], 0xA1);
    EXPECT_EQ(raw[339], 0xD4);
    EXPECT_EQ(raw[364], 0x11); // unaligned 64-bit field of the first parameter
    EXPECT_EQ(raw[371], 0x88);
    EXPECT_EQ(raw[950], 0xBE);
    EXPECT_EQ(raw[951], 0xEF);

    EXPECT_EQ(lumo_get_be16(node.num_children), 0x0102);
    EXPECT_EQ(lumo_get_be32(node.token_id), 0xA1B2C3D4u);
    EXPECT_EQ(lumo_get_be64(node.params[0].intf_mask), 0x1122334455667788ull);
}

TEST(ImageRecords, ActionFlagsLieInTheLastByte)
{
    array_tree_node node;
    std::memset(&node, 0, sizeof node);
    lumo_set_be32(node.action, 0x0000000C);
    const auto *raw = reinterpret_cast<const unsigned char *>(&node);
    EXPECT_EQ(raw[335], 0x0C);
    EXPECT_TRUE(lumo_get_be32(node.action) & LUMO_ACTION_SUBMODE);
    EXPECT_TRUE(lumo_get_be32(node.action) & LUMO_ACTION_TERMINAL);
}

TEST(Bmask, Uint32CopyOrsIntoFirstFourBytes)
{
    bmask mask;
    std::memset(&mask, 0, sizeof mask);
    mask.size = 16;
    mask.bytes[0] = 0x01;
    mask.bytes[3] = 0x80;
    mask.bytes[4] = 0xAA;

    EXPECT_EQ(bmask128_uint32_copy(&mask, 0x80000001u), 0);

    // bit 0 -> byte 0 under 0x80; bit 31 -> byte 3 under 0x01.
    EXPECT_EQ(mask.bytes[0], 0x81);
    EXPECT_EQ(mask.bytes[1], 0x00);
    EXPECT_EQ(mask.bytes[2], 0x00);
    EXPECT_EQ(mask.bytes[3], 0x81);
    EXPECT_EQ(mask.bytes[4], 0xAA);
    EXPECT_EQ(mask.size, 16u);
}

TEST(Bmask, Uint32CopyMapsEveryBit)
{
    for (unsigned i = 0; i < 32; ++i) {
        bmask mask;
        std::memset(&mask, 0, sizeof mask);
        bmask128_uint32_copy(&mask, 1u << i);
        for (unsigned b = 0; b < 16; ++b)
            EXPECT_EQ(mask.bytes[b], b == i / 8 ? (0x80u >> (i % 8)) : 0u) << "bit " << i;
    }
}

} // namespace
