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

    sibling_index(memory &mem, diff_node *list) noexcept : mem_(mem), list_(list)
    {
        std::size_t n = 0;
        for (diff_node *m = list; m; m = m->next)
            ++n;
        if (n > search_limit)
            build(n);
    }
    ~sibling_index() { mem_.give(block_, block_bytes_); }
    sibling_index(const sibling_index &) = delete;
    sibling_index &operator=(const sibling_index &) = delete;

    // The first unpaired line of the list with the text of `old`, now marked
    // paired; null when there is none.
    diff_node *take(const diff_node &old) noexcept
    {
        if (!block_) {
            for (diff_node *m = list_; m; m = m->next)
                if (!m->matched && same_text(*m, old)) {
                    m->matched = true;
                    return m;
                }
            return nullptr;
        }
        const std::uint32_t h = line_hash(old);
        for (std::size_t i = h & mask_;; i = (i + 1) & mask_) {
            slot &s = slots_[i];
            if (s.head == empty)
                return nullptr;
            const std::uint32_t key = s.head & ~spent;
            if (s.hash != h || !same_text(*nodes_[key], old))
                continue;
            if (s.head & spent)
                return nullptr;
            diff_node *m = nodes_[key];
            s.head = queue_next_[key] != empty ? queue_next_[key] : key | spent;
            m->matched = true;
            return m;
        }
    }

private:
    // A slot holds the position of the first unpaired line of its text; once
    // all are paired it keeps the last one, flagged spent, as the key.
    struct slot {
        std::uint32_t hash;
        std::uint32_t head;
    };
    static constexpr std::uint32_t empty = UINT32_MAX;
    static constexpr std::uint32_t spent = 0x80000000u;

    void build(std::size_t n) noexcept
    {
        if (n >= spent - 1)
            return;
        std::size_t cap = 16;
        while (cap < n + n / 2) {
            if (cap > SIZE_MAX / 4)
                return;
            cap *= 2;
        }
        const std::size_t per_line = sizeof(diff_node *) + sizeof(std::uint32_t);
        if (n > (SIZE_MAX - 1) / per_line || cap > (SIZE_MAX - n * per_line) / sizeof(slot))
            return;
        block_bytes_ = n * sizeof(diff_node *) + cap * sizeof(slot) + n * sizeof(std::uint32_t);
        block_ = mem_.take(block_bytes_);
        if (!block_)
            return;  // searched in order instead: slower, same pairing
        nodes_ = static_cast<diff_node **>(block_);
        slots_ = reinterpret_cast<slot *>(nodes_ + n);
        queue_next_ = reinterpret_cast<std::uint32_t *>(slots_ + cap);
        mask_ = cap - 1;
        for (std::size_t i = 0; i < cap; ++i)
            slots_[i] = slot{0, empty};

        std::size_t i = 0;
        for (diff_node *m = list_; m; m = m->next)
            nodes_[i++] = m;
        // From the end backwards, so that each queue ends up in list order.
        for (std::size_t k = n; k-- > 0;) {
            const diff_node &m = *nodes_[k];
            const std::uint32_t h = line_hash(m);
            for (std::size_t j = h & mask_;; j = (j + 1) & mask_) {
                slot &s = slots_[j];
                if (s.head == empty) {
                    s = slot{h, static_cast<std::uint32_t>(k)};
                    queue_next_[k] = empty;
                    break;
                }
                if (s.hash == h && same_text(*nodes_[s.head], m)) {
                    queue_next_[k] = s.head;
                    s.head = static_cast<std::uint32_t>(k);
                    break;
                }
            }
        }
    }

    memory &mem_;
    diff_node *list_;
    void *block_ = nullptr;
    std::size_t block_bytes_ = 0;
    diff_node **nodes_ = nullptr;
    slot *slots_ = nullptr;
    std::uint32_t *queue_next_ = nullptr;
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

// The difference list of the old sibling list `olds` and the new one `news`:
// '-' and ' ' entries in the order of `olds`, then '+' entries in the order of
// `news`. Every entry is allocated before its children, which keeps the
// allocation order equal to the output order: when a copy fails, the tree
// built so far is exactly the leading part of the full difference.
inline diff_node *diff_tree_compare(compare_run &run, diff_node *olds, diff_node *news) noexcept
{
    diff_node *head = nullptr;
    diff_node **end = &head;
    auto append = [&end](diff_node *n) {
        *end = n;
        end = &n->next;
    };

    if (olds) {
        sibling_index index(run.mem, news);
        for (diff_node *o = olds; o && !run.done(); o = o->next) {
            diff_node *m = index.take(*o);
            if (m) {
                if (!o->child && !m->child)
                    continue;
                if (!run.out) {
                    diff_tree_compare(run, o->child, m->child);
                    continue;
                }
                // Made before the children are compared so that it precedes
                // them in memory order; taken back when nothing changed below.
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
    for (diff_node *m = news; m && !run.done(); m = m->next) {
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
