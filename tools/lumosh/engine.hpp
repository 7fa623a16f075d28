// SPDX-License-Identifier: MIT
// The command-matching engine of lumosh: tokenizer, tree view, matcher with
// its typed lexers, pinfo filling, help and completion. Include this one
// header to use all of it.
#pragma once

#include "help.hpp"
#include "interface_kinds.hpp"
#include "lexers.hpp"
#include "matcher.hpp"
#include "tokenizer.hpp"
#include "tree_view.hpp"
#include "value_record.hpp"
