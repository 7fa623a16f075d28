// Watches, and on request fails, the realloc calls of a test program, so that
// the capture buffer's exact sizing and its behaviour when the heap is
// exhausted can be tested. Exactly one source file of a test program defines
// LUMO_REALLOC_PROBE_INTERPOSE before including this header: that file then
// defines realloc itself, which takes the place of the C library's for the
// whole program (the library under test included) and forwards to it.
#ifndef LUMO_TEST_REALLOC_PROBE_HPP
#define LUMO_TEST_REALLOC_PROBE_HPP

#include <cstddef>

namespace lumo::test::realloc_probe {

struct record {
    unsigned long calls = 0;      // successful calls so far
    std::size_t last_size = 0;    // size asked by the latest successful call
    void *last_result = nullptr;  // and the block it returned
    std::size_t fail_size = 0;    // when not 0, the next call asking this size fails
};

inline record state;

// The next realloc that asks for exactly `size` bytes returns null.
inline void fail_next_of_size(std::size_t size) { state.fail_size = size; }
inline unsigned long calls() { return state.calls; }
inline std::size_t last_size() { return state.last_size; }
inline void *last_result() { return state.last_result; }

} // namespace lumo::test::realloc_probe

#ifdef LUMO_REALLOC_PROBE_INTERPOSE
#include <dlfcn.h>

extern "C" void *realloc(void *ptr, std::size_t size) noexcept
{
    using realloc_fn = void *(*)(void *, std::size_t);
    static const auto next = reinterpret_cast<realloc_fn>(dlsym(RTLD_NEXT, "realloc"));
    auto &s = lumo::test::realloc_probe::state;
    if (s.fail_size != 0 && size == s.fail_size) {
        s.fail_size = 0;
        return nullptr;
    }
    void *result = next(ptr, size);
    if (result != nullptr) {
        ++s.calls;
        s.last_size = size;
        s.last_result = result;
    }
    return result;
}
#endif

#endif
