// The difference of two sibling lists, with their descendants.
//
// Each old line is paired with the first still-unpaired new sibling of equal
// text. A long new list gets a hash index (text -> the queue of its
// still-unpaired lines, in order), so pairing costs expected constant time per
// line instead of a walk along the list; short lists, and lists whose index
// finds no memory, are searched in order, with the same pairing.
#pragma once

#include "config_diff_tree.hpp"

namespace lumo::config_diff {

inline std::uint32_t line_hash(const char *s, std::size_t n) noexcept
{
    std::uint64_t h = 0x9e3779b97f4a7c15u ^ n;
    for (; n >= 8; s += 8, n -= 8) {
        std::uint64_t w;
        std::memcpy(&w, s, 8);
        h = (h ^ w) * 0xff51afd7ed558ccdu;
        h ^= h >> 29;
    }
    if (n) {
        std::uint64_t w = 0;
        std::memcpy(&w, s, n);
        h = (h ^ w) * 0xc4ceb9fe1a85ec53u;
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdu;
    h ^= h >> 33;
    return static_cast<std::uint32_t>(h);
}

inline std::uint32_t line_hash(const diff_node &n) noexcept { return line_hash(n.text, text_len(n)); }

class sibling_index {
public:
    // Lists up to this length are searched in order.
    static constexpr std::size_t search_limit = 8;

    // `list` holds `n` lines.
    sibling_index(memory &mem, diff_node *list, std::size_t n) noexcept : mem_(mem), list_(list)
    {
        if (n > search_limit)
            build(n);
    }
    ~sibling_index() { mem_.give(slots_, cap_ * sizeof(slot)); }
    sibling_index(const sibling_index &) = delete;
    sibling_index &operator=(const sibling_index &) = delete;

    // The first unpaired line of the list with the text of `old`, now marked
    // paired; null when there is none.
    diff_node *take(const diff_node &old) noexcept
    {
        if (!slots_) {
            for (diff_node *m = list_; m; m = m->next)
                if (!m->matched && same_text(*m, old))
                    return pair(m);
            return nullptr;
        }
        // Lists mostly keep their order from one text to the next: the line
        // after the last one paired is the likely partner. It is the first
        // of its text when no other unpaired line shares that text.
        if (guess_ && !guess_->matched && guess_->same == guess_ && same_text(*guess_, old))
            return pair(guess_);

        const std::uint32_t h = line_hash(old);
        for (std::size_t i = h & mask_;; i = (i + 1) & mask_) {
            slot &s = slots_[i];
            if (!s.last)
                return nullptr;
            if (s.hash != h || !same_text(*s.last, old))
                continue;
            if (s.last->matched)
                return nullptr;  // every line of this text is paired
            diff_node *first = s.last->same;
            if (first != s.last)
                s.last->same = first->same;
            return pair(first);
        }
    }

private:
    // The unpaired lines of one text form a ring through `same`, entered at
    // the last of them, whose `same` is the first: appending and taking the
    // first are both immediate. A taken line leaves the ring; the last one,
    // once paired, stays as the slot's key and marks the text as used up.
    struct slot {
        std::uint32_t hash;
        diff_node *last;  // null: free slot
    };

    diff_node *pair(diff_node *m) noexcept
    {
        m->matched = true;
        guess_ = m->next;
        if (guess_)
            prefetch(guess_);  // read by the next take, after this line's children
        return m;
    }

    void build(std::size_t n) noexcept
    {
        std::size_t cap = 16;
        while (cap < n + n / 2) {
            if (cap > SIZE_MAX / sizeof(slot) / 4)
                return;
            cap *= 2;
        }
        slots_ = static_cast<slot *>(mem_.take(cap * sizeof(slot)));
        if (!slots_)
            return;  // searched in order instead: slower, same pairing
        cap_ = cap;
        mask_ = cap - 1;
        for (std::size_t i = 0; i < cap; ++i)
            new (&slots_[i]) slot{0, nullptr};

        // Hashes run a few lines ahead of the insertions, and each one
        // prefetches its slot: the slots of a long list lie far apart, and
        // waiting for each in turn would cost more than all the hashing.
        constexpr std::size_t ahead = 8;
        diff_node *line[ahead];
        std::uint32_t hash[ahead];
        diff_node *feed = list_;
        auto load = [&](std::size_t k) {
            line[k] = feed;
            hash[k] = line_hash(*feed);
            prefetch(&slots_[hash[k] & mask_]);
            feed = feed->next;
        };
        std::size_t count = 0;
        for (; count < ahead && feed; ++count)
            load(count);
        for (std::size_t at = 0; count; at = (at + 1) % ahead) {
            insert(line[at], hash[at]);
            if (feed)
                load(at);
            else
                --count;
        }
    }

    void insert(diff_node *m, std::uint32_t h) noexcept
    {
        for (std::size_t j = h & mask_;; j = (j + 1) & mask_) {
            slot &s = slots_[j];
            if (!s.last) {
                s = slot{h, m};
                m->same = m;
                return;
            }
            if (s.hash == h && same_text(*s.last, *m)) {
                m->same = s.last->same;
                s.last->same = m;
                s.last = m;
                return;
            }
        }
    }

    static void prefetch(const void *p) noexcept
    {
#if defined(__GNUC__)
        __builtin_prefetch(p, 1);
#else
        (void)p;
#endif
    }

    memory &mem_;
    diff_node *list_;
    diff_node *guess_ = nullptr;  // the line after the last one paired
    slot *slots_ = nullptr;
    std::size_t cap_ = 0;
    std::size_t mask_ = 0;
};

// The comparison of one call. Without an arena it only judges sameness: it
// copies nothing and stops at the first difference.
struct compare_run {
    memory &mem;
    node_arena *out;       // where the difference tree grows; null to judge only
    bool differs = false;  // a line of one text has no partner in the other
    bool stopped = false;  // a copy could not be made: the difference ends there

    bool done() const noexcept { return stopped || (!out && differs); }
};

// A copy of `from` carrying `mark`, with no siblings or children.
inline diff_node *diff_node_dup(compare_run &run, const diff_node &from, char mark) noexcept
{
    diff_node *n = run.out->make();
    if (!n) {
        run.stopped = true;
        return nullptr;
    }
    n->text = from.text;
    n->len = from.len;
    n->mark = mark;
    return n;
}

// A copy of the sibling list `list` with all its descendants, each carrying
// `mark`. Copies are made in output order, so when memory runs out the
// result is the leading part of the full copy.
inline diff_node *diff_subtree_dup(compare_run &run, const diff_node *list, char mark) noexcept
{
    diff_node *head = nullptr;
    diff_node **end = &head;
    for (; list && !run.stopped; list = list->next) {
        diff_node *n = diff_node_dup(run, *list, mark);
        if (!n)
            break;
        *end = n;
        end = &n->next;
        n->child = diff_subtree_dup(run, list->child, mark);
    }
    return head;
}

inline std::size_t list_length(const diff_node *list) noexcept
{
    std::size_t n = 0;
    for (; list; list = list->next)
        ++n;
    return n;
}

inline constexpr std::size_t unknown_length = SIZE_MAX;

// The difference list of the old sibling list `olds` and the new one `news`
// (of `news_length` lines, when known): '-' and ' ' entries in the order of
// `olds`, then '+' entries in the order of `news`. Every entry is allocated
// before its children, so copies are made in output order: when one fails,
// the tree built so far is exactly the leading part of the full difference.
inline diff_node *diff_tree_compare(compare_run &run, diff_node *olds, diff_node *news,
                                    std::size_t news_length = unknown_length) noexcept
{
    diff_node *head = nullptr;
    diff_node **end = &head;
    auto append = [&end](diff_node *n) {
        *end = n;
        end = &n->next;
    };

    std::size_t unpaired = news_length != unknown_length ? news_length : list_length(news);
    if (olds) {
        sibling_index index(run.mem, news, unpaired);
        for (diff_node *o = olds; o && !run.done(); o = o->next) {
            diff_node *m = index.take(*o);
            if (m) {
                --unpaired;
                if (!o->child && !m->child)
                    continue;
                if (!run.out) {
                    diff_tree_compare(run, o->child, m->child);
                    continue;
                }
                // Made before the children are compared, as it precedes them
                // in the output; taken back when nothing changed below.
                diff_node *shown = diff_node_dup(run, *o, ' ');
                if (!shown)
                    break;
                shown->child = diff_tree_compare(run, o->child, m->child);
                if (shown->child)
                    append(shown);
                else
                    run.out->give_back(shown);
            } else {
                run.differs = true;
                if (!run.out)
                    break;
                diff_node *gone = diff_node_dup(run, *o, '-');
                if (!gone)
                    break;
                append(gone);
                gone->child = diff_subtree_dup(run, o->child, '-');
            }
        }
    }
    for (diff_node *m = unpaired ? news : nullptr; m && !run.done(); m = m->next) {
        if (m->matched)
            continue;
        m->matched = true;
        run.differs = true;
        if (!run.out)
            break;
        diff_node *added = diff_node_dup(run, *m, '+');
        if (!added)
            break;
        append(added);
        added->child = diff_subtree_dup(run, m->child, '+');
    }
    return head;
}

} // namespace lumo::config_diff
