// SPDX-License-Identifier: MIT
// The definitions behind alloc_failure.hpp. They forward to the next
// definition in the program's lookup order, found with dlsym(RTLD_NEXT): the
// C library's and the C++ runtime's in a plain build, AddressSanitizer's in a
// sanitized one (so its checks stay whole), the C library's under valgrind,
// which replaces those in turn. Nothing here calls a function that could
// allocate while a count is running.
#include "support/alloc_failure.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

namespace {

using malloc_fn = void *(*)(std::size_t);
using calloc_fn = void *(*)(std::size_t, std::size_t);
using realloc_fn = void *(*)(void *, std::size_t);
using free_fn = void (*)(void *);
using new_fn = void *(*)(std::size_t);
using new_nothrow_fn = void *(*)(std::size_t, const std::nothrow_t &) noexcept;

struct next_functions {
    malloc_fn malloc;
    calloc_fn calloc;
    realloc_fn realloc;
    free_fn free;
    new_fn new_single;
    new_fn new_array;
    new_nothrow_fn new_single_nothrow;
    new_nothrow_fn new_array_nothrow;
    bool ready;
};

// Zero at load: the first allocation of the program, which may come before
// any constructor, resolves them.
next_functions next;

struct count_state {
    bool armed;
    unsigned long nth;      // request to refuse; 0 for none
    unsigned long requests; // counted since arm
    bool refused;
};
count_state counting;

struct realloc_watch {
    unsigned long calls;
    std::size_t last_size;
    void *last_result;
    std::size_t fail_size;
};
realloc_watch watch;

// Set while a request already counted runs in the next definition, so that
// the C++ runtime's malloc inside an operator new, or its operator new inside
// a nothrow or array form, is not a request of its own.
thread_local bool in_request __attribute__((tls_model("initial-exec"))) = false;

class request_scope {
public:
    request_scope() : saved_(in_request) { in_request = true; }
    ~request_scope() { in_request = saved_; }
    request_scope(const request_scope &) = delete;
    request_scope &operator=(const request_scope &) = delete;

private:
    bool saved_;
};

// One request of the code under test; true when it is the one to refuse.
bool refuse_request()
{
    if (in_request || !counting.armed)
        return false;
    ++counting.requests;
    if (counting.requests != counting.nth)
        return false;
    counting.refused = true;
    return true;
}

// ---- Start-up ---------------------------------------------------------------

// dlsym may allocate (its error record) while the functions are looked up:
// those blocks come from here and are never released.
alignas(std::max_align_t) unsigned char bootstrap_area[16384];
std::size_t bootstrap_used = 0;
bool resolving = false;

void *bootstrap_alloc(std::size_t size)
{
    constexpr std::size_t align = alignof(std::max_align_t);
    if (size > sizeof bootstrap_area)
        return nullptr;
    const std::size_t rounded = (size + align - 1) / align * align;
    if (rounded > sizeof bootstrap_area - bootstrap_used)
        return nullptr;
    void *p = bootstrap_area + bootstrap_used; // static storage: already zero
    bootstrap_used += rounded;
    return p;
}

bool from_bootstrap(const void *p)
{
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    const auto first = reinterpret_cast<std::uintptr_t>(bootstrap_area);
    return at >= first && at < first + sizeof bootstrap_area;
}

[[noreturn]] void give_up(const char *name)
{
    static const char message[] = "alloc_failure: no next definition of ";
    (void)!write(2, message, sizeof message - 1);
    (void)!write(2, name, std::strlen(name));
    (void)!write(2, "\n", 1);
    _exit(127);
}

template <typename Fn>
Fn lookup(const char *name)
{
    void *sym = dlsym(RTLD_NEXT, name);
    if (sym == nullptr)
        give_up(name);
    return reinterpret_cast<Fn>(sym);
}

// Mangled names of the operator new forms, whose size parameter is unsigned
// long on 64-bit targets and unsigned int on 32-bit ones.
constexpr bool size_is_ulong = std::is_same_v<std::size_t, unsigned long>;
constexpr const char *new_single_name = size_is_ulong ? "_Znwm" : "_Znwj";
constexpr const char *new_array_name = size_is_ulong ? "_Znam" : "_Znaj";
constexpr const char *new_single_nothrow_name = size_is_ulong ? "_ZnwmRKSt9nothrow_t" : "_ZnwjRKSt9nothrow_t";
constexpr const char *new_array_nothrow_name = size_is_ulong ? "_ZnamRKSt9nothrow_t" : "_ZnajRKSt9nothrow_t";

void resolve()
{
    if (next.ready)
        return;
    resolving = true;
    next.malloc = lookup<malloc_fn>("malloc");
    next.calloc = lookup<calloc_fn>("calloc");
    next.realloc = lookup<realloc_fn>("realloc");
    next.free = lookup<free_fn>("free");
    next.new_single = lookup<new_fn>(new_single_name);
    next.new_array = lookup<new_fn>(new_array_name);
    next.new_single_nothrow = lookup<new_nothrow_fn>(new_single_nothrow_name);
    next.new_array_nothrow = lookup<new_nothrow_fn>(new_array_nothrow_name);
    resolving = false;
    next.ready = true;
}

} // namespace

// ---- The C allocator --------------------------------------------------------

extern "C" void *malloc(std::size_t size) noexcept
{
    if (resolving)
        return bootstrap_alloc(size);
    resolve();
    if (refuse_request()) {
        errno = ENOMEM;
        return nullptr;
    }
    return next.malloc(size);
}

extern "C" void *calloc(std::size_t count, std::size_t size) noexcept
{
    if (resolving)
        return size != 0 && count > SIZE_MAX / size ? nullptr : bootstrap_alloc(count * size);
    resolve();
    if (refuse_request()) {
        errno = ENOMEM;
        return nullptr;
    }
    return next.calloc(count, size);
}

extern "C" void *realloc(void *ptr, std::size_t size) noexcept
{
    if (resolving)
        return ptr == nullptr ? bootstrap_alloc(size) : nullptr;
    resolve();
    if (from_bootstrap(ptr)) {
        // Moved to the real heap; the old block's size is unknown, so copy
        // what can lie behind it.
        const auto at = reinterpret_cast<std::uintptr_t>(ptr);
        const auto end = reinterpret_cast<std::uintptr_t>(bootstrap_area) + sizeof bootstrap_area;
        void *moved = next.malloc(size);
        if (moved != nullptr)
            std::memcpy(moved, ptr, size < end - at ? size : end - at);
        return moved;
    }
    if (watch.fail_size != 0 && size == watch.fail_size) {
        watch.fail_size = 0;
        errno = ENOMEM;
        return nullptr;
    }
    if (refuse_request()) {
        errno = ENOMEM;
        return nullptr;
    }
    void *result = next.realloc(ptr, size);
    if (result != nullptr) {
        ++watch.calls;
        watch.last_size = size;
        watch.last_result = result;
    }
    return result;
}

extern "C" void free(void *ptr) noexcept
{
    // Nothing but the start-up blocks can be released while the functions are
    // being looked up; those stay where they are.
    if (ptr == nullptr || from_bootstrap(ptr) || resolving)
        return;
    resolve();
    next.free(ptr);
}

// ---- operator new -----------------------------------------------------------
// operator delete stays the runtime's: every block still comes from the next
// operator new, so each delete meets the allocator that made its block.

void *operator new(std::size_t size)
{
    resolve();
    if (refuse_request())
        throw std::bad_alloc();
    const request_scope scope;
    return next.new_single(size);
}

void *operator new[](std::size_t size)
{
    resolve();
    if (refuse_request())
        throw std::bad_alloc();
    const request_scope scope;
    return next.new_array(size);
}

void *operator new(std::size_t size, const std::nothrow_t &tag) noexcept
{
    resolve();
    if (refuse_request())
        return nullptr;
    const request_scope scope;
    return next.new_single_nothrow(size, tag);
}

void *operator new[](std::size_t size, const std::nothrow_t &tag) noexcept
{
    resolve();
    if (refuse_request())
        return nullptr;
    const request_scope scope;
    return next.new_array_nothrow(size, tag);
}

// ---- Control ----------------------------------------------------------------

namespace lumo::test::alloc_failure {

void arm(unsigned long nth)
{
    counting = count_state{true, nth, 0, false};
}

void disarm()
{
    counting.armed = false;
}

unsigned long requests()
{
    return counting.requests;
}

bool refused()
{
    return counting.refused;
}

bool interposed()
{
    // Through a volatile pointer, so that the compiler cannot drop the pair.
    void *(*volatile allocate)(std::size_t) = &malloc;
    arm(0);
    void *p = allocate(1);
    disarm();
    std::free(p);
    return requests() == 1;
}

unsigned long realloc_calls()
{
    return watch.calls;
}

std::size_t last_realloc_size()
{
    return watch.last_size;
}

void *last_realloc_result()
{
    return watch.last_result;
}

void fail_next_realloc_of_size(std::size_t size)
{
    watch.fail_size = size;
}

} // namespace lumo::test::alloc_failure
