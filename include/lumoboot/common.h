/* SPDX-License-Identifier: MIT */
/* Code: this header alone; checked by tests/abi/. */
/* Shared definitions of the public headers: export marker, C linkage, the
 * no-throw marker and compile-time checks that work in C99 and in C++. */
#ifndef LUMOBOOT_COMMON_H
#define LUMOBOOT_COMMON_H

#include <stddef.h>
#include <stdint.h>

/* Marks an export of the library: it stays visible when the rest is hidden. */
#if defined(__GNUC__)
#define LUMO_API __attribute__((visibility("default")))
#else
#define LUMO_API
#endif

/* Open and close the declarations of a header: C linkage for C++ callers,
 * nothing in C. */
#ifdef __cplusplus
#define LUMO_BEGIN_DECLS extern "C" {
#define LUMO_END_DECLS }
#else
#define LUMO_BEGIN_DECLS
#define LUMO_END_DECLS
#endif

/* Every exported function is defined noexcept, so that a throw inside the
 * library ends in std::terminate there instead of unwinding into a C caller;
 * the declarations say so to C++ callers. Nothing in C. */
#if defined(__cplusplus) && __cplusplus >= 201103L
#define LUMO_NOEXCEPT noexcept
#elif defined(__cplusplus)
#define LUMO_NOEXCEPT throw()
#else
#define LUMO_NOEXCEPT
#endif

/* Compile-time check usable at file scope in C99 (no _Static_assert there). */
#ifdef __cplusplus
#define LUMO_STATIC_ASSERT(cond, name) static_assert(cond, #name)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define LUMO_STATIC_ASSERT(cond, name) _Static_assert(cond, #name)
#else
#define LUMO_STATIC_ASSERT(cond, name) typedef char lumo_static_assert_##name[(cond) ? 1 : -1]
#endif

#endif
