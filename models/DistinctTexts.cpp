/*
 * Keeps distinct texts in insertion order in one buffer, with a hash table of indexes beside it. A
 * text's index never changes, since nothing is removed, and its bounds come from the end offsets.
 * Both insert and contains probe through find(), which needs a table whose size is a power of two
 * and which has an empty slot; insert grows the table to keep it at most half full.
 */
#include "models/DistinctTexts.hpp"

#include <algorithm>
#include <functional>
#include <new>
#include <utility>

namespace kestravo {
namespace {

constexpr std::uint64_t kHashBits = 0xFFFF'FFFF;

}

void DistinctTexts::reserve(std::size_t count, std::size_t bytes) {
    bytes_.reserve(bytes);
    ends_.reserve(count);
    // Twice the count plus one, rounded up to a power of two: 100 texts need 202 slots and get
    // 256.
    std::size_t slots = 64;
    while (slots < 2 * (count + 1)) slots *= 2;
    if (slots > slotCount_) allocate(slots);
}

bool DistinctTexts::insert(std::string_view text) {
    // Must come before find(), since growing moves the slots. A table of 64 takes 32 texts and
    // doubles at the next call.
    if (2 * (ends_.size() + 1) > slotCount_) allocate(std::max<std::size_t>(64, 2 * slotCount_));
    const std::size_t hash = std::hash<std::string_view>{}(text);
    const std::size_t slot = find(text, hash);
    if (slots_[slot] != 0) return false;
    bytes_.append(text);
    ends_.push_back(bytes_.size());
    // The size after the push is the index plus one, so a used slot is never 0, the mark of an
    // empty one.
    slots_[slot] = (static_cast<std::uint64_t>(ends_.size()) << 32) | (hash & kHashBits);
    return true;
}

bool DistinctTexts::contains(std::string_view text) const {
    // Without a table there is no slot to probe, and the mask in find() would wrap around.
    return slotCount_ != 0 && slots_[find(text, std::hash<std::string_view>{}(text))] != 0;
}

std::vector<std::string> DistinctTexts::smallest(std::size_t count) const {
    std::vector<std::string_view> views;
    views.reserve(ends_.size());
    for (std::size_t i = 0; i < ends_.size(); ++i) views.push_back(at(i));
    const auto end = views.begin() + static_cast<std::ptrdiff_t>(std::min(count, views.size()));
    // Sorts only the part returned, on views, so just the chosen texts are copied.
    std::partial_sort(views.begin(), end, views.end());
    return {views.begin(), end};
}

std::string_view DistinctTexts::at(std::size_t index) const {
    const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
    return std::string_view(bytes_).substr(begin, ends_[index] - begin);
}

std::size_t DistinctTexts::find(std::string_view text, std::uint64_t hash) const {
    const std::size_t mask = slotCount_ - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint64_t held = slots_[slot];
        if (held == 0) return slot;
        // The hash halves are compared first; the text is read only when they agree, which settles
        // collisions.
        if ((held & kHashBits) == (hash & kHashBits) && at((held >> 32) - 1) == text) return slot;
    }
}

void DistinctTexts::allocate(std::size_t count) {
    Slots old(static_cast<std::uint64_t*>(std::calloc(count, sizeof(std::uint64_t))));
    // Thrown before the swap, so a failed allocation leaves the old table in use.
    if (!old) throw std::bad_alloc();
    old.swap(slots_);
    const std::size_t oldCount = std::exchange(slotCount_, count);
    const std::size_t mask = count - 1;
    for (std::size_t i = 0; i < oldCount; ++i) {
        const std::uint64_t held = old[i];
        if (held == 0) continue;
        // The stored half of the hash is enough to find the new place, and the texts are known to
        // differ, so any empty slot on the path will do.
        std::size_t slot = held & kHashBits & mask;
        while (slots_[slot] != 0) slot = (slot + 1) & mask;
        slots_[slot] = held;
    }
}

}
