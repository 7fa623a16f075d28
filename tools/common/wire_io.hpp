// SPDX-License-Identifier: MIT
// Big-endian reading and writing of the wire forms: a writer that appends to
// a byte vector, and a reader that checks every read against what is left,
// so that a length or count from outside can never lead past the message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace lumo::tools::wire {

class writer {
public:
    explicit writer(std::vector<unsigned char> &out) : out_(out) {}

    void u8(std::uint8_t v) { out_.push_back(v); }
    void u16(std::uint16_t v)
    {
        u8(static_cast<std::uint8_t>(v >> 8));
        u8(static_cast<std::uint8_t>(v));
    }
    void u32(std::uint32_t v)
    {
        u16(static_cast<std::uint16_t>(v >> 16));
        u16(static_cast<std::uint16_t>(v));
    }
    void u64(std::uint64_t v)
    {
        u32(static_cast<std::uint32_t>(v >> 32));
        u32(static_cast<std::uint32_t>(v));
    }
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void bytes(const void *p, std::size_t n)
    {
        const auto *b = static_cast<const unsigned char *>(p);
        out_.insert(out_.end(), b, b + n);
    }
    // A text after its length in 8, 16 or 32 bits; the caller keeps the
    // length within the field's width.
    void text8(std::string_view t)
    {
        u8(static_cast<std::uint8_t>(t.size()));
        bytes(t.data(), t.size());
    }
    void text16(std::string_view t)
    {
        u16(static_cast<std::uint16_t>(t.size()));
        bytes(t.data(), t.size());
    }
    void text32(std::string_view t)
    {
        u32(static_cast<std::uint32_t>(t.size()));
        bytes(t.data(), t.size());
    }
    std::size_t size() const { return out_.size(); }

private:
    std::vector<unsigned char> &out_;
};

// Every read past the end fails the reader for good and yields zeros; the
// caller checks ok() where a value decides what follows (a count, a length).
class reader {
public:
    explicit reader(std::span<const unsigned char> bytes) : bytes_(bytes) {}

    bool ok() const { return ok_; }
    std::size_t left() const { return ok_ ? bytes_.size() - pos_ : 0; }
    bool at_end() const { return ok_ && pos_ == bytes_.size(); }

    std::uint8_t u8() { return have(1) ? bytes_[pos_++] : 0; }
    std::uint16_t u16()
    {
        if (!have(2))
            return 0;
        const auto v = static_cast<std::uint16_t>(bytes_[pos_] << 8 | bytes_[pos_ + 1]);
        pos_ += 2;
        return v;
    }
    std::uint32_t u32()
    {
        const std::uint32_t hi = u16();
        return hi << 16 | u16();
    }
    std::uint64_t u64()
    {
        const std::uint64_t hi = u32();
        return hi << 32 | u32();
    }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    bool bytes(void *out, std::size_t n)
    {
        if (!have(n))
            return false;
        if (n)
            std::memcpy(out, bytes_.data() + pos_, n);
        pos_ += n;
        return true;
    }
    // The next `n` bytes in place, or an empty view when there are fewer.
    std::string_view view(std::size_t n)
    {
        if (!have(n))
            return {};
        const std::string_view v(reinterpret_cast<const char *>(bytes_.data() + pos_), n);
        pos_ += n;
        return v;
    }
    void fail() { ok_ = false; }

private:
    bool have(std::size_t n)
    {
        if (ok_ && n <= bytes_.size() - pos_)
            return true;
        ok_ = false;
        return false;
    }

    std::span<const unsigned char> bytes_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

} // namespace lumo::tools::wire
