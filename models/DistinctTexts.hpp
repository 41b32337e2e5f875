#pragma once

// A set of distinct texts held end to end in one buffer and found through an open-addressed
// table: a million short keys cost little more than their bytes. A slot holds one past the text's
// index over the low half of its hash, so that a probe seldom reads the text itself and growing
// the table never hashes a text again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestravo {

class DistinctTexts {
public:
    // Room for `count` texts of `bytes` in all, so that nothing is copied or hashed again as they
    // come. Reserved memory that is never written costs nothing, and the table's slots are taken
    // zeroed from the system, so a table that stays nearly empty costs a few pages.
    void reserve(std::size_t count, std::size_t bytes);
    // Adds the text; false when it was there already.
    bool insert(std::string_view text);
    bool contains(std::string_view text) const;
    std::size_t size() const { return ends_.size(); }
    // The first `count` texts in ascending order.
    std::vector<std::string> smallest(std::size_t count) const;

private:
    struct Free {
        void operator()(std::uint64_t* slots) const { std::free(slots); }
    };
    using Slots = std::unique_ptr<std::uint64_t[], Free>;

    std::string_view at(std::size_t index) const;
    // The slot that holds the text, else the empty slot where it goes.
    std::size_t find(std::string_view text, std::uint64_t hash) const;
    // A zeroed table of `count` slots holding what the old one held.
    void allocate(std::size_t count);

    std::string bytes_;
    std::vector<std::size_t> ends_;
    Slots slots_;
    std::size_t slotCount_ = 0;
};

}
