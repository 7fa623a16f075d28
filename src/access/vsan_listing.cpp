// SPDX-License-Identifier: MIT
// The permitted-VSAN listing: a permission mask printed as ranges such as 1-3,5.
#include "lumoboot/access.h"
#include "lumoboot/byteorder.h"
#include "lumoboot/capture.h"

#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace {

constexpr unsigned mask_bits = LUMO_PERMISSION_MASK_BITS;
constexpr unsigned no_bit = mask_bits;

// Every run costs at most 5 characters per VSAN it covers: a single VSAN has
// up to 4 digits and a comma, a longer run up to 9 characters and a comma for
// two or more VSANs. So 5 per bit and a terminator always suffice; the
// longest real list (two of every three bits set) is a little over 12,000.
constexpr std::size_t list_capacity = 5 * mask_bits + 1;

// First set bit at or after `from`, or no_bit. Works through the mask four
// bytes at a time: a big-endian word has the lowest VSAN in its top bit, so
// the leading-zero count of the word, with the bits before `from` cleared,
// is the offset of the next set bit.
unsigned next_set_bit(const unsigned char *bytes, unsigned from)
{
    for (unsigned group = from / 32; group < mask_bits / 32; ++group) {
        std::uint32_t word = lumo_get_be32(bytes + group * 4);
        if (group == from / 32)
            word &= UINT32_C(0xFFFFFFFF) >> (from % 32);
        if (word != 0)
            return group * 32 + static_cast<unsigned>(std::countl_zero(word));
    }
    return no_bit;
}

// Writes into [out, end) and never past it; the capacity above makes the
// bound unreachable, this only keeps it so.
class list_writer {
public:
    list_writer(char *out, char *end) : out_(out), end_(end) {}
    void put(char c)
    {
        if (out_ != end_)
            *out_++ = c;
    }
    void put(unsigned number) { out_ = std::to_chars(out_, end_, number).ptr; }
    void finish() { *out_ = '\0'; } // end_ is one before the real end

private:
    char *out_;
    char *end_;
};

void write_runs(const unsigned char *bytes, unsigned first, list_writer &list)
{
    bool first_run = true;
    while (first != no_bit) {
        unsigned last = first;
        unsigned next = next_set_bit(bytes, last + 1);
        // no_bit is one past the last VSAN, so it must not extend a run that
        // reaches 4095.
        while (next != no_bit && next == last + 1) {
            last = next;
            next = next_set_bit(bytes, last + 1);
        }
        if (!first_run)
            list.put(',');
        list.put(first);
        if (last != first) {
            list.put('-');
            list.put(last);
        }
        first_run = false;
        first = next;
    }
    list.finish();
}

} // namespace

extern "C" LUMO_API int lumo_print_vsan_mask(const bmask *mask) noexcept
{
    const unsigned first = next_set_bit(mask->bytes, 0);
    if (first == no_bit) {
        lumo_buf_printf("Permitted vsans: ");
        lumo_buf_printf("none");
        return lumo_buf_printf("\n");
    }
    // Built whole before anything is printed, so the list reaches capture as
    // one text however long it is.
    std::unique_ptr<char[]> text(new (std::nothrow) char[list_capacity]);
    if (!text)
        return -1;
    list_writer list(text.get(), text.get() + list_capacity - 1);
    write_runs(mask->bytes, first, list);
    lumo_buf_printf("Permitted vsans: ");
    lumo_buf_printf("%s", text.get());
    return lumo_buf_printf("\n");
}
