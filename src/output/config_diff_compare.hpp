// SPDX-License-Identifier: MIT
// The difference of two sibling lists, with their descendants.
//
// Each old line is paired with the first still-unpaired new sibling of equal
// text. A long new list gets a hash index (text -> the queue of its
// still-unpaired lines, in order), so pairing costs expected constant time per
// line instead of a walk along the list; short lists, and lists whose index
// finds no memory, are searched in order, with the same pairing.
#pragma once

#include "config_diff_tree.hpp"

#include <bit>

namespace lumo::config_diff {

namespace detail {

inline std::uint64_t load_bytes(const char *s, std::size_t n) noexcept
{
    std::uint64_t w = 0;
    std::memcpy(&w, s, n);
    return w;
}

} // namespace detail

// A multiplicative hash of the line's bytes, in two lanes of eight bytes
// that run side by side (a line of a few dozen bytes is two or three steps
// of each), then mixed into one. It starts from 2^64 divided by the golden
// ratio (the constant of Fibonacci hashing); the two multipliers and the
// final xorshift-multiply-xorshift are those of the 64-bit finaliser of
// MurmurHash3. Only equal texts need equal hashes: the pairing never depends
// on the values.
inline std::uint32_t line_hash(const char *s, std::size_t n) noexcept
{
    constexpr std::uint64_t m1 = 0xff51afd7ed558ccdu, m2 = 0xc4ceb9fe1a85ec53u;
    const std::size_t length = n;
    std::uint64_t a = 0x9e3779b97f4a7c15u ^ n, b = m2;
    for (; n >= 16; s += 16, n -= 16) {
        a = (a ^ detail::load_bytes(s, 8)) * m1;
        b = (b ^ detail::load_bytes(s + 8, 8)) * m2;
    }
    if (n >= 8) {
        a = (a ^ detail::load_bytes(s, 8)) * m1;
        s += 8;
        n -= 8;
    }
    if (n) {
        // The rest read in whole words, never byte by byte: the last eight
        // bytes of the line, or two overlapping halves of a short one.
        std::uint64_t w;
        if (length >= 8)
            w = detail::load_bytes(s + n - 8, 8);
        else if (n >= 4)
            w = detail::load_bytes(s, 4) | detail::load_bytes(s + n - 4, 4) << 32;
        else
            w = detail::load_bytes(s, 1) | detail::load_bytes(s + n / 2, 1) << 8 | detail::load_bytes(s + n - 1, 1) << 16;
        b = (b ^ w) * m2;
    }
    std::uint64_t h = a ^ (b >> 32 | b << 32);
    h ^= h >> 33;
    h *= m1;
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
    ~sibling_index()
    {
        mem_.give(block_, room_bytes(cap_));
        mem_.give(repeated_, repeated_cap_ * sizeof *repeated_);
    }
    sibling_index(const sibling_index &) = delete;
    sibling_index &operator=(const sibling_index &) = delete;

    // The first unpaired line of the list with the text of `old`, now marked
    // paired; null when there is none. Inline in the comparison's loop:
    // GCC would call it out of line, which cost the store of the large
    // texts several per cent.
    [[gnu::always_inline]] diff_node *take(const diff_node &old) noexcept
    {
        if (!lasts_) {
            for (diff_node *m = list_; m; m = m->next)
                if (!matched(*m) && same_text(*m, old))
                    return pair(m);
            return nullptr;
        }
        // Lists mostly keep their order from one text to the next: the line
        // after the last one paired is the likely partner. It is the first
        // of its text when no other unpaired line shares that text.
        const std::size_t at = taken_++;
        if (guess_) {
            if ((guess_->same & (matched_bit | lone)) == lone && same_text(*guess_, old))
                return pair(guess_);
            // A line or two may have gone from the list; after more, the
            // order is lost, and the guess is dropped until a pairing.
            if (++guess_misses_ == 2)
                guess_ = nullptr;
        }

        const std::uint32_t h = hash_ahead(old, at);
        const std::uint64_t pattern = tag_pattern(h);
        for (std::size_t i = h & mask_;; i = (i + group) & mask_) {
            const std::uint64_t tags = load_group(i);
            const std::uint64_t free = zero_bytes(tags);
            for (std::uint64_t c = candidates(tags, pattern, free); c; c &= c - 1) {
                diff_node *last = lasts_[slot_of(i, c)];
                if (!same_text(*last, old))
                    continue;
                if (matched(*last))
                    return nullptr;  // every line of this text is paired
                if (last->same & lone)
                    return pair(last);
                diff_node *first = repeated_[last->same];
                if (first != last)
                    last->same = first->same;
                return pair(first);
            }
            if (free)
                return nullptr;
        }
    }

private:
    // A slot holds the lines of one text. Its tag (a byte from the hash,
    // never 0: 0 marks a free slot) lies in an array of its own, a byte a
    // slot, so that searching, which mostly reads tags alone, stays within
    // a small part of memory; the slot's line is read only on a tag match.
    //
    // The unpaired lines of one text form a ring through `same`, entered at
    // the last of them, whose `same` is the first: appending and taking the
    // first are both immediate. A taken line leaves the ring; the last one,
    // once paired, stays as the slot's key and marks the text as used up.
    // A line alone with its text is marked `lone` in `same`. The lines of a
    // repeated text get numbers, in `repeated_`, and the ring runs through
    // them: lines of the same text are rare within one list, so pairing the
    // others never reads that table, and a list without repeated texts has
    // none.
    //
    // Tags are read a group of eight at a time, as one word: a search finds
    // every slot of its tag and the first free slot of the group at once,
    // which costs one hard-to-predict branch a group instead of one a slot.
    // The first group - 1 tags are repeated after the last, so that a group
    // starting near the end reads on past it into the start of the table.
    static constexpr std::size_t group = 8;
    static constexpr std::size_t slot_bytes = sizeof(diff_node *) + 1;

    static std::size_t block_bytes(std::size_t cap) noexcept { return cap * slot_bytes + group; }

    // The index of a long list is written all over at once: in huge pages
    // its first writes cost a few faults instead of one a page. Its block
    // then takes one huge page more, so that it can start on a boundary.
    static bool in_huge_pages(std::size_t cap) noexcept { return block_bytes(cap) >= huge_page_bytes; }
    static std::size_t room_bytes(std::size_t cap) noexcept
    {
        return block_bytes(cap) + (in_huge_pages(cap) ? huge_page_bytes : 0);
    }

    static unsigned char tag(std::uint32_t hash) noexcept { return static_cast<unsigned char>(0x80u | hash >> 25); }

    static constexpr std::uint64_t low_bits = 0x0101010101010101u;
    static constexpr std::uint64_t high_bits = 0x8080808080808080u;

    // The tag of `hash` in every byte.
    static std::uint64_t tag_pattern(std::uint32_t hash) noexcept { return tag(hash) * low_bits; }

    // The tags of slots i to i + 7, slot i in the lowest byte whatever the
    // byte order.
    std::uint64_t load_group(std::size_t i) const noexcept
    {
        std::uint64_t w;
        std::memcpy(&w, tags_ + i, sizeof w);
        if constexpr (std::endian::native == std::endian::big)
            w = reverse_bytes(w);
        return w;
    }

    static std::uint64_t reverse_bytes(std::uint64_t w) noexcept
    {
#if defined(__GNUC__)
        return __builtin_bswap64(w);
#else
        std::uint64_t r = 0;
        for (std::size_t k = 0; k < group; ++k, w >>= 8)
            r = r << 8 | (w & 0xff);
        return r;
#endif
    }

    // The high bit of every byte of `w` that is 0. Exact where no byte lies
    // in 0x01..0x7f, as with tags (0 or 0x80 and above); otherwise a byte
    // just above a zero one may be marked too.
    static std::uint64_t zero_bytes(std::uint64_t w) noexcept { return (w - low_bits) & ~w & high_bits; }

    // The slots of the group whose tag may be that of `pattern`, up to its
    // first free slot: every slot with that tag is among them, and a few
    // with another tag may be, which the text comparison then rejects.
    static std::uint64_t candidates(std::uint64_t tags, std::uint64_t pattern, std::uint64_t free) noexcept
    {
        const std::uint64_t c = zero_bytes(tags ^ pattern);
        return free ? c & (free ^ (free - 1)) : c;
    }

    // The slot marked by the lowest bit of `marks`, in the group at `i`.
    std::size_t slot_of(std::size_t i, std::uint64_t marks) const noexcept
    {
        return (i + static_cast<std::size_t>(std::countr_zero(marks)) / 8) & mask_;
    }

    void set_tag(std::size_t j, unsigned char t) noexcept
    {
        tags_[j] = t;
        if (j < group - 1)
            tags_[cap_ + j] = t;
    }

    // The hash of `old`, the line taken `at`-th: the old lines are taken in
    // list order. Once guesses fail, the lines a few ahead are hashed and
    // their slots fetched, so that each search finds its slot at hand; as
    // long as guesses hold, nothing is hashed ahead.
    std::uint32_t hash_ahead(const diff_node &old, std::size_t at) noexcept
    {
        if (hashed_ <= at) {
            feed_ = &old;
            hashed_ = at;
        }
        for (; hashed_ <= at + ahead && feed_; ++hashed_, feed_ = feed_->next) {
            const std::uint32_t h = line_hash(*feed_);
            prefetch(&tags_[h & mask_]);
            ring_[hashed_ % ring_size] = h;
        }
        return ring_[at % ring_size];
    }

    diff_node *pair(diff_node *m) noexcept
    {
        mark_matched(*m);
        guess_ = m->next;
        guess_misses_ = 0;
        if (guess_)
            prefetch(guess_);  // read by the next take, after this line's children
        return m;
    }

    void build(std::size_t n) noexcept
    {
        // Numbers of its lines must stay below `lone`; a list that long is
        // searched in order.
        if (n >= lone)
            return;
        std::size_t cap = 16;
        while (cap < n + n / 2) {
            if (cap > (SIZE_MAX - group) / slot_bytes / 4)
                return;
            cap *= 2;
        }
        void *block = mem_.take(room_bytes(cap));
        if (!block)
            return;  // searched in order instead: slower, same pairing
        block_ = block;
        cap_ = cap;
        mask_ = cap - 1;
        char *first = static_cast<char *>(block);
        if (in_huge_pages(cap))
            first = huge_page_start(first, block_bytes(cap));
        lasts_ = reinterpret_cast<diff_node **>(first);
        tags_ = reinterpret_cast<unsigned char *>(lasts_ + cap);
        std::memset(tags_, 0, cap + group);

        // Hashes run a few lines ahead of the insertions, and each one
        // prefetches its slot: the slots of a long list lie far apart, and
        // waiting for each in turn would cost more than all the hashing.
        diff_node *line[ahead];
        std::uint32_t hash[ahead];
        diff_node *feed = list_;
        auto load = [&](std::size_t k) {
            line[k] = feed;
            hash[k] = line_hash(*feed);
            prefetch(&tags_[hash[k] & mask_]);
            prefetch(&lasts_[hash[k] & mask_]);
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
        if (lost_ring_)
            lasts_ = nullptr;  // searched in order instead, as without memory for the index
    }

    // The number of `m`, a line of a repeated text, in `repeated_`; false
    // when there is no memory for it.
    bool number(diff_node *m, std::uint32_t &k) noexcept
    {
        if (repeated_used_ == repeated_cap_) {
            if (repeated_cap_ > SIZE_MAX / 2 / sizeof *repeated_)
                return false;
            const std::size_t cap = repeated_cap_ ? repeated_cap_ * 2 : 16;
            auto **more = static_cast<diff_node **>(mem_.take(cap * sizeof *repeated_));
            if (!more)
                return false;
            if (repeated_used_)
                std::memcpy(more, repeated_, repeated_used_ * sizeof *repeated_);
            mem_.give(repeated_, repeated_cap_ * sizeof *repeated_);
            repeated_ = more;
            repeated_cap_ = cap;
        }
        k = static_cast<std::uint32_t>(repeated_used_);
        repeated_[repeated_used_++] = m;
        return true;
    }

    // Adds `m` to the ring entered at `last`, the last line of its text so
    // far, and makes it the ring's last.
    void join_ring(diff_node *&last, diff_node *m) noexcept
    {
        std::uint32_t k;
        if (last->same & lone) {
            // A ring of one line, which now needs a number to be linked to.
            if (!number(last, k)) {
                lost_ring_ = true;
                return;
            }
            last->same = k;
        }
        if (!number(m, k)) {
            lost_ring_ = true;
            return;
        }
        m->same = last->same;  // the ring's first
        last->same = k;
        last = m;
    }

    // Slot by slot: most lines find a free slot at once, and building has
    // no misses to run through, which groups make cheaper.
    void insert(diff_node *m, std::uint32_t h) noexcept
    {
        const unsigned char t = tag(h);
        for (std::size_t j = h & mask_;; j = (j + 1) & mask_) {
            if (!tags_[j]) {
                set_tag(j, t);
                lasts_[j] = m;
                m->same = lone;
                return;
            }
            if (tags_[j] != t)
                continue;
            diff_node *&last = lasts_[j];
            if (same_text(*last, *m)) {
                join_ring(last, m);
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

    // In `same`, beside matched_bit: the line's text is in no other line of
    // the list. Below both lie the numbers of the lines of repeated texts;
    // a line still unpaired has neither bit set in a number it holds.
    static constexpr std::uint32_t lone = std::uint32_t{1} << 30;

    static constexpr std::size_t ahead = 8;
    static constexpr std::size_t ring_size = 16;  // at least ahead + 1; a power of two

    memory &mem_;
    diff_node *list_;
    diff_node *guess_ = nullptr;  // the line after the last one paired
    unsigned guess_misses_ = 0;   // takes since that pairing
    std::size_t taken_ = 0;       // old lines taken so far
    std::size_t hashed_ = 0;      // old lines hashed ahead, in order, up to here
    const diff_node *feed_ = nullptr;  // the old line numbered hashed_
    std::uint32_t ring_[ring_size];    // hashes of the old lines numbered at to at + ahead
    void *block_ = nullptr;         // the room of lasts_ and tags_, as taken (room_bytes(cap_))
    diff_node **lasts_ = nullptr;   // the slots' lines: the last unpaired line of each text
    unsigned char *tags_ = nullptr; // the slots' tags, after the lines in the same block
    diff_node **repeated_ = nullptr;   // the lines of repeated texts, by their numbers
    std::size_t repeated_used_ = 0;
    std::size_t repeated_cap_ = 0;
    bool lost_ring_ = false;           // a line found no memory for its number
    std::size_t cap_ = 0;
    std::size_t mask_ = 0;
};

// The comparison of one call. Without an arena it only judges sameness: it
// copies nothing and stops at the first difference.
struct compare_run {
    memory &mem;
    entry_arena *out;      // where the difference tree grows; null to judge only
    bool differs = false;  // a line of one text has no partner in the other
    bool stopped = false;  // a copy could not be made: the difference ends there

    bool done() const noexcept { return stopped || (!out && differs); }
};

// A copy of `from` carrying `mark`, with no siblings or children.
inline diff_entry *diff_node_dup(compare_run &run, const diff_node &from, char mark) noexcept
{
    const std::uint32_t len = from.len != long_line_of<diff_node> ? from.len : long_line_of<diff_entry>;
    diff_entry *n = run.out->make(nullptr, nullptr, from.text, len, mark);
    if (!n)
        run.stopped = true;
    return n;
}

// A copy of the sibling list `list` with all its descendants, each carrying
// `mark`. Copies are made in output order, so when memory runs out the
// result is the leading part of the full copy.
inline diff_entry *diff_subtree_dup(compare_run &run, const diff_node *list, char mark) noexcept
{
    diff_entry *head = nullptr;
    diff_entry **end = &head;
    for (; list && !run.stopped; list = list->next) {
        diff_entry *n = diff_node_dup(run, *list, mark);
        if (!n)
            break;
        *end = n;
        end = &n->next;
        if (list->child)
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

// The length of a parsed line's children list, if the parse could count it.
inline std::size_t kids_of(const diff_node &line) noexcept
{
    return line.kids != many_kids ? line.kids : unknown_length;
}

// The difference list of the old sibling list `olds` and the new one `news`
// (of `news_length` lines, when known): '-' and ' ' entries in the order of
// `olds`, then '+' entries in the order of `news`. Every entry is allocated
// before its children, so copies are made in output order: when one fails,
// the tree built so far is exactly the leading part of the full difference.
inline diff_entry *diff_tree_compare(compare_run &run, diff_node *olds, diff_node *news,
                                    std::size_t news_length = unknown_length) noexcept
{
    diff_entry *head = nullptr;
    diff_entry **end = &head;
    auto append = [&end](diff_entry *n) {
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
                    diff_tree_compare(run, o->child, m->child, kids_of(*m));
                    continue;
                }
                // Made before the children are compared, as it precedes them
                // in the output; taken back when nothing changed below.
                diff_entry *shown = diff_node_dup(run, *o, ' ');
                if (!shown)
                    break;
                shown->child = diff_tree_compare(run, o->child, m->child, kids_of(*m));
                if (shown->child)
                    append(shown);
                else
                    run.out->give_back(shown);
            } else {
                run.differs = true;
                if (!run.out)
                    break;
                diff_entry *gone = diff_node_dup(run, *o, '-');
                if (!gone)
                    break;
                append(gone);
                if (o->child)
                    gone->child = diff_subtree_dup(run, o->child, '-');
            }
        }
    }
    for (diff_node *m = unpaired ? news : nullptr; m && !run.done(); m = m->next) {
        if (matched(*m))
            continue;
        run.differs = true;
        if (!run.out)
            break;
        diff_entry *added = diff_node_dup(run, *m, '+');
        if (!added)
            break;
        append(added);
        if (m->child)
            added->child = diff_subtree_dup(run, m->child, '+');
    }
    return head;
}

} // namespace lumo::config_diff
