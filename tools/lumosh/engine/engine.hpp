// SPDX-License-Identifier: MIT
// The command-matching engine of lumosh: tokenizer, tree view, matcher with
// its typed lexers, pinfo filling, help and completion. Include this one
// header to use all of it.
#pragma once

#include "engine/help.hpp"
#include "engine/matcher.hpp"
#include "engine/tokenizer.hpp"
#include "engine/tree_view.hpp"
#include "engine/types/interface_kinds.hpp"
#include "engine/types/lexers.hpp"
#include "engine/types/value_record.hpp"
