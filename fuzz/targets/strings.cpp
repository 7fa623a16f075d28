// SPDX-License-Identifier: MIT
// String helpers against their contracts, with random sizes.
//
// Input: a 5-byte header, then two texts a and b (split at the first zero
// byte).
//   bytes 0-1  size n for robust_strncpy: 1 + value % 2100
//   bytes 2-3  total size for robust_strncat: a signed 16-bit number, or,
//              with flag 0x08, strlen(a) plus the signed low byte
//   byte  4    flags: 0x01 null source for the copies and the append,
//              0x02 / 0x04 null first / second operand of the comparison
// Every destination is a heap block of exactly the size the contract allows,
// so a write or read one byte too far is caught by AddressSanitizer.
#include "fuzz_support.hpp"

#include "support/heap_text.hpp"

#include <lumoboot.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

using lumo::fuzz::input;

namespace {

constexpr char fill_byte = 'Z'; // marks bytes a call must not write

std::unique_ptr<char[]> block(std::size_t size)
{
    std::unique_ptr<char[]> p(new char[size]);
    std::memset(p.get(), fill_byte, size);
    return p;
}

void check_copies(const std::string &src, bool null_src, std::size_t n)
{
    const char *s = null_src ? nullptr : src.c_str();

    LUMO_FUZZ_CHECK(robust_strlen(s) == (null_src ? 0 : src.size()));

    {
        const std::size_t size = null_src ? 1 : src.size() + 1;
        auto dst = block(size);
        robust_strcpy(dst.get(), s);
        LUMO_FUZZ_CHECK(std::string_view(dst.get()) == (null_src ? "" : src));
    }
    {
        auto dst = block(n);
        robust_strncpy(dst.get(), s, n);
        if (null_src) {
            LUMO_FUZZ_CHECK(dst[0] == '\0');
            for (std::size_t i = 1; i < n; ++i)
                LUMO_FUZZ_CHECK(dst[i] == fill_byte);
        } else {
            const std::size_t kept = std::min(src.size(), n - 1);
            LUMO_FUZZ_CHECK(std::memcmp(dst.get(), src.data(), kept) == 0);
            for (std::size_t i = kept; i < n; ++i)
                LUMO_FUZZ_CHECK(dst[i] == '\0');
        }
    }
}

void check_append(const std::string &a, const std::string &b, bool null_src, int n)
{
    const long long len = static_cast<long long>(a.size());
    // Room for the text already there, and for the n bytes the call may fill.
    const std::size_t size = static_cast<std::size_t>(std::max<long long>(len + 1, n));
    auto dst = block(size);
    std::memcpy(dst.get(), a.c_str(), a.size() + 1);
    robust_strncat(dst.get(), null_src ? nullptr : b.c_str(), n);

    std::string expected = a;
    if (n - len > 0 && !null_src)
        expected += b.substr(0, static_cast<std::size_t>(n - len - 1));
    LUMO_FUZZ_CHECK(std::string_view(dst.get()) == expected);
    if (n - len > 0 && !null_src) {
        // robust_strncpy at dst + len with the size n - len: zero-filled up
        // to byte n - 1, which is the block's last.
        for (std::size_t i = expected.size(); i < size; ++i)
            LUMO_FUZZ_CHECK(dst[i] == '\0');
    } else {
        for (std::size_t i = a.size() + 1; i < size; ++i)
            LUMO_FUZZ_CHECK(dst[i] == fill_byte);
    }
}

int sign(int v) { return (v > 0) - (v < 0); }

int folded_compare(const std::string &a, const std::string &b)
{
    for (std::size_t i = 0;; ++i) {
        const int ca = i < a.size() ? std::tolower(static_cast<unsigned char>(a[i])) : 0;
        const int cb = i < b.size() ? std::tolower(static_cast<unsigned char>(b[i])) : 0;
        if (ca != cb || ca == 0)
            return sign(ca - cb);
    }
}

void check_compare(const std::string &a, const std::string &b, bool null_a, bool null_b)
{
    const int r = robust_strcasecmp(null_a ? nullptr : a.c_str(), null_b ? nullptr : b.c_str());
    if (null_b)
        LUMO_FUZZ_CHECK(r == -1);
    else if (null_a)
        LUMO_FUZZ_CHECK(r == 1);
    else
        LUMO_FUZZ_CHECK(sign(r) == folded_compare(a, b));
}

void check_heap_copies(const std::string &text)
{
    const lumo::heap_text copy(create_str(text.c_str()));
    LUMO_FUZZ_CHECK(copy && text == copy.get());

    std::string_view s(text);
    const std::size_t first = s.find_first_not_of(' ');
    std::string expected;
    if (first != std::string_view::npos) {
        const std::size_t last = s.find_last_not_of(' ');
        expected = text.substr(first, std::min<std::size_t>(last - first + 1, STRING_BUFFER_SIZE));
    }
    char unwritten[] = "unwritten";
    char *out = unwritten;
    const int len = strtrim(text.c_str(), &out);
    LUMO_FUZZ_CHECK(out != unwritten); // before it is owned: `unwritten` must never reach free
    const lumo::heap_text trimmed(out);
    if (expected.empty()) {
        LUMO_FUZZ_CHECK(trimmed == nullptr && len == 0);
    } else {
        LUMO_FUZZ_CHECK(trimmed != nullptr && expected == trimmed.get());
        LUMO_FUZZ_CHECK(len == static_cast<int>(expected.size()));
    }
}

void check_conversions(const std::string &text)
{
    // No oracle beyond the C library they wrap: they must merely be defined
    // on every text.
    (void)convert_str_to_uint64(text.c_str());
    (void)convert_str_to_uint(text.c_str());
    (void)convert_str_to_int(text.c_str());

    auto lower = block(text.size() + 1);
    std::memcpy(lower.get(), text.c_str(), text.size() + 1);
    lumo_convert_str_to_lower_case(lower.get());
    for (std::size_t i = 0; i <= text.size(); ++i)
        LUMO_FUZZ_CHECK(lower[i] == static_cast<char>(std::tolower(static_cast<unsigned char>(text[i]))));
}

} // namespace

// Standard output takes strtrim's message on long texts, which nothing compares.
const lumo::fuzz::standard_output lumo::fuzz::target_output = lumo::fuzz::standard_output::discarded;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    input in(data, size);
    const std::size_t copy_size = 1 + in.be16() % 2100;
    const std::uint16_t append_word = in.be16();
    const std::uint8_t flags = in.u8();
    const std::string a = in.text();
    const std::string b = in.text();

    const int append_size = (flags & 0x08)
        ? static_cast<int>(a.size()) + static_cast<std::int8_t>(append_word & 0xff)
        : static_cast<std::int16_t>(append_word);

    check_copies(b, flags & 0x01, copy_size);
    check_append(a, b, flags & 0x01, append_size);
    check_compare(a, b, flags & 0x02, flags & 0x04);
    check_compare(b, a, flags & 0x04, flags & 0x02);
    check_heap_copies(a);
    check_heap_copies(b);
    check_conversions(a);
    return 0;
}
