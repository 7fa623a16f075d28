// SPDX-License-Identifier: MIT
// Interfaces of a command's arguments, one by one, and their names.
#pragma once

#include "served_command.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace lumod {

// The most interfaces one command may name in its ranges.
inline constexpr std::size_t max_interfaces_at_once = 1024;

// Every interface of the command's INTERFACE and INTERFACE_RANGE arguments,
// in order. False, with the reason given to the user, for a range that
// runs backwards or names more than max_interfaces_at_once.
bool interfaces_of(served_command &cmd, std::vector<std::uint32_t> &out);

// The interface's name, as the interface-index library gives it.
std::string interface_name(std::uint32_t ifindex);

} // namespace lumod
