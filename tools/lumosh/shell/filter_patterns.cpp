// SPDX-License-Identifier: MIT
// The check of a filter's pattern: a walk over the extended regular
// expression that weighs it as the matcher will build it.
#include "shell/filter_patterns.hpp"

#include <algorithm>
#include <optional>

namespace lumosh {

namespace {

// What a part of the pattern costs once built, and whether a counted
// repetition stands inside it.
struct weight {
    unsigned long size = 0;
    bool counted = false;
};

struct interval {
    unsigned long low = 0, high = 0; // high 0 with open set: no upper bound
    bool open = false;
    std::size_t length = 0; // bytes of "{...}"
};

class pattern_walk {
public:
    explicit pattern_walk(std::string_view text) : text_(text) {}

    std::string refusal()
    {
        while (at_ < text_.size() && refusal_.empty()) {
            alternation();
            if (at_ < text_.size())
                ++at_; // an unmatched ')': regcomp's to word
        }
        return refusal_;
    }

private:
    bool refused() const { return !refusal_.empty(); }

    void refuse(std::string why)
    {
        if (refusal_.empty())
            refusal_ = std::move(why);
    }

    void check(const weight &w)
    {
        if (w.size > max_pattern_weight)
            refuse("the pattern is too large once its repetitions are written out (more than " +
                   std::to_string(max_pattern_weight) + ")");
    }

    // Alternatives up to an unmatched ')' or the end; they add up.
    weight alternation()
    {
        weight total;
        for (;;) {
            const weight w = sequence();
            total.size += w.size;
            total.counted = total.counted || w.counted;
            check(total);
            if (refused() || at_ >= text_.size() || text_[at_] != '|')
                return total;
            ++at_;
        }
    }

    weight sequence()
    {
        weight total;
        while (!refused() && at_ < text_.size() && text_[at_] != '|' && text_[at_] != ')') {
            weight w = atom();
            repetitions(w);
            total.size += w.size;
            total.counted = total.counted || w.counted;
            check(total);
        }
        return total;
    }

    weight atom()
    {
        const char c = text_[at_++];
        if (c == '(') {
            const weight inner = alternation();
            if (at_ < text_.size() && text_[at_] == ')')
                ++at_;
            return {std::max(inner.size, 1UL), inner.counted};
        }
        if (c == '[') {
            bracket();
            return {1, false};
        }
        if (c == '\\' && at_ < text_.size()) {
            const char next = text_[at_++];
            if (next >= '1' && next <= '9')
                refuse("back-references (\\" + std::string(1, next) + ") are not supported");
        }
        return {1, false};
    }

    // Past a bracket expression, whose first ']' (after an optional '^') is
    // a member, as are the ']' inside [:class:], [.x.] and [=x=].
    void bracket()
    {
        if (at_ < text_.size() && text_[at_] == '^')
            ++at_;
        if (at_ < text_.size() && text_[at_] == ']')
            ++at_;
        while (at_ < text_.size() && text_[at_] != ']') {
            if (text_[at_] == '[' && at_ + 1 < text_.size() &&
                (text_[at_ + 1] == ':' || text_[at_ + 1] == '.' || text_[at_ + 1] == '=')) {
                const char kind = text_[at_ + 1];
                const std::size_t end = text_.find(std::string{kind, ']'}, at_ + 2);
                at_ = end == std::string_view::npos ? text_.size() : end + 2;
            } else {
                ++at_;
            }
        }
        if (at_ < text_.size())
            ++at_;
    }

    // "{m}", "{m,}", "{m,n}" or "{,n}" at the present place, as regcomp
    // reads an interval; anything else there is its to judge.
    std::optional<interval> interval_here() const
    {
        if (at_ >= text_.size() || text_[at_] != '{')
            return std::nullopt;
        interval r;
        std::size_t i = at_ + 1;
        const auto number = [&](unsigned long &n) {
            const std::size_t start = i;
            while (i < text_.size() && text_[i] >= '0' && text_[i] <= '9') {
                n = std::min(n * 10 + static_cast<unsigned long>(text_[i] - '0'), 1000000UL);
                ++i;
            }
            return i > start;
        };
        const bool low = number(r.low);
        bool high = false;
        if (i < text_.size() && text_[i] == ',') {
            ++i;
            high = number(r.high);
            r.open = !high;
        } else {
            r.high = r.low;
            high = low;
        }
        if (!(low || high) || i >= text_.size() || text_[i] != '}')
            return std::nullopt;
        r.length = i + 1 - at_;
        return r;
    }

    void repetitions(weight &w)
    {
        bool repeated = false;
        for (;;) {
            if (refused() || at_ >= text_.size())
                return;
            const char c = text_[at_];
            const std::optional<interval> counted = interval_here();
            if (c != '*' && c != '+' && c != '?' && !counted)
                return;
            if (repeated) {
                refuse("a repetition of a repetition (such as 'a++' or 'a*{2}') is not supported");
                return;
            }
            repeated = true;
            if (!counted) {
                ++at_;
                w.size *= 2;
            } else {
                if (std::max(counted->low, counted->high) > max_repetition_count) {
                    refuse("repetition counts above " + std::to_string(max_repetition_count) + " are not supported");
                    return;
                }
                if (w.counted) {
                    refuse("a counted repetition inside another ('(a{1,9}){1,9}') is not supported");
                    return;
                }
                at_ += counted->length;
                w.size *= std::max<unsigned long>(counted->open ? counted->low + 1 : counted->high, 1);
                w.counted = true;
            }
            check(w);
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::string refusal_;
};

} // namespace

std::string pattern_refusal(std::string_view pattern) { return pattern_walk(pattern).refusal(); }

} // namespace lumosh
