// What a piece of code prints on standard output, for whole-text comparisons.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>

namespace lumo::test {

template <typename F>
std::string printed(F &&body)
{
    std::fflush(stdout);
    ::testing::internal::CaptureStdout();
    std::forward<F>(body)();
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}

} // namespace lumo::test
