// SPDX-License-Identifier: MIT
// The growable message buffer of the transport's calls.
#include "hux.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern "C" int hux_buffer_reserve(hux_buffer *buffer, size_t capacity) noexcept
{
    if (capacity <= buffer->capacity)
        return 0;
    void *grown = std::realloc(buffer->data, capacity);
    if (!grown) {
        errno = ENOMEM;
        return -1;
    }
    buffer->data = static_cast<unsigned char *>(grown);
    buffer->capacity = capacity;
    return 0;
}

extern "C" int hux_buffer_append(hux_buffer *buffer, const void *bytes, size_t size) noexcept
{
    if (size > HUX_MESSAGE_MAX || buffer->size > HUX_MESSAGE_MAX - size) {
        errno = EMSGSIZE;
        return -1;
    }
    const size_t needed = buffer->size + size;
    if (needed > buffer->capacity) {
        // Doubling keeps a reply built from many small pieces linear.
        size_t grown = buffer->capacity ? buffer->capacity : 256;
        while (grown < needed)
            grown *= 2;
        if (hux_buffer_reserve(buffer, grown) != 0)
            return -1;
    }
    if (size)
        std::memcpy(buffer->data + buffer->size, bytes, size);
    buffer->size = needed;
    return 0;
}

extern "C" void hux_buffer_free(hux_buffer *buffer) noexcept
{
    std::free(buffer->data);
    buffer->data = nullptr;
    buffer->size = buffer->capacity = 0;
}
