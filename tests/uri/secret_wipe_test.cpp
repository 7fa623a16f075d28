// SPDX-License-Identifier: MIT
// Tests of clearing memory that held a password (src/support/secret_wipe.cpp),
// which the URI records use before their working copies go out of scope;
// nothing of a caller can see those copies afterwards, so the wipe itself is
// tested here.
#include "support/secret_wipe.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

// Every byte of the block is cleared, at every length and offset, and not
// one byte beside it.
TEST(SecretWipe, ClearsEveryByteOfTheBlockAndNothingElse)
{
    for (std::size_t offset = 0; offset < 4; ++offset)
        for (std::size_t size = 0; size <= 40; ++size) {
            SCOPED_TRACE(testing::Message() << "offset " << offset << ", " << size << " bytes");
            std::array<unsigned char, 48> memory;
            memory.fill('s');
            lumo::wipe_secret(memory.data() + offset, size);
            for (std::size_t i = 0; i < memory.size(); ++i) {
                const bool inside = i >= offset && i < offset + size;
                ASSERT_EQ(memory[i], inside ? 0 : 's') << "byte " << i;
            }
        }
}

} // namespace
