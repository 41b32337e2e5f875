#pragma once

// The shipped English stop words: one word per line, lines trimmed of horizontal white space and
// lower-cased; empty lines and lines beginning with "#" are ignored.

#include <string>
#include <string_view>
#include <unordered_set>

namespace kestravo {

class StopWords {
public:
    StopWords() = default;
    // An empty set when the bytes are not UTF-8.
    static StopWords parse(std::string_view bytes);
    // Loaded once from the resource "stopwords-en.txt"; empty when it is missing or unreadable.
    static const StopWords& shipped();

    bool contains(std::string_view word) const; // the word is lower-cased first
    bool empty() const { return words_.empty(); }

private:
    std::unordered_set<std::string> words_;
};

}
