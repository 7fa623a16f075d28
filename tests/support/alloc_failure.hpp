// SPDX-License-Identifier: MIT
// Counts, and on request refuses, the heap allocations of a test program, so
// that every allocation of a call can be made to fail in turn and the call's
// behaviour when the heap is exhausted can be tested.
//
// A test program gets this by linking the lumo_alloc_failure object library
// (tests/CMakeLists.txt). Its malloc, calloc, realloc, free and its plain,
// array and nothrow forms of operator new take the place of the C library's
// and the C++ runtime's for the whole program, the library under test
// included, and forward to the next definition: the C library and the C++
// runtime, or the allocator of AddressSanitizer when the program is built
// with it. Under valgrind they are only in force with
// --soname-synonyms=somalloc=nouserintercepts (the memcheck options of the
// build set it); interposed() tells whether they are, so that a test can skip
// rather than report a false failure.
//
// One allocation request is one call of malloc, calloc, realloc or of an
// operator new; the C++ runtime's own malloc call inside an operator new is
// part of that request, not a second one. The aligned forms of operator new,
// posix_memalign and aligned_alloc are not counted (the library does not use
// them). The counters assume one thread allocating while a count runs.
#ifndef LUMO_TEST_ALLOC_FAILURE_HPP
#define LUMO_TEST_ALLOC_FAILURE_HPP

#include <cstddef>

namespace lumo::test::alloc_failure {

// ---- Counting and refusing -------------------------------------------------

// Starts a count of allocation requests; the nth request from now (1 for the
// next one) is refused, none when nth is 0. A refused malloc, calloc or
// realloc returns null with errno ENOMEM (realloc leaves the old block as it
// was), a nothrow operator new returns null and the others throw
// std::bad_alloc.
void arm(unsigned long nth);
// Ends the count; nothing is refused afterwards. requests() and refused()
// keep their values until the next arm.
void disarm();
// Requests counted since the latest arm, the refused one included.
unsigned long requests();
// Whether the request to refuse was reached and refused.
bool refused();

// Whether the definitions of this helper are the ones the program calls.
bool interposed();

// Runs `call` with a count and no refusal; returns the number of allocation
// requests it made.
template <typename Call>
unsigned long count(Call &&call)
{
    arm(0);
    call();
    disarm();
    return requests();
}

// Runs `call` with its nth allocation request refused; returns whether it
// made that many requests (and so met the refusal).
template <typename Call>
bool fail_nth(unsigned long nth, Call &&call)
{
    arm(nth);
    call();
    disarm();
    return refused();
}

// ---- Watching realloc ------------------------------------------------------

// Successful realloc calls since the program started, whether or not a count
// was running.
unsigned long realloc_calls();
// Size asked by the latest successful realloc, and the block it returned.
std::size_t last_realloc_size();
void *last_realloc_result();
// The next realloc that asks for exactly `size` bytes returns null (0 cancels).
void fail_next_realloc_of_size(std::size_t size);

} // namespace lumo::test::alloc_failure

#endif
