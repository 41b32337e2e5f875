#include "models/CSVQuoting.hpp"

namespace kestravo::CSVQuoting {

// Each of these is ASCII, and no byte of a longer UTF-8 sequence is: a byte equal to one is that
// code point.
bool needsQuotes(std::string_view cell, char delimiter) {
    const char special[] = {kQuote, '\n', '\r', delimiter};
    return cell.find_first_of(std::string_view(special, sizeof special)) != std::string_view::npos;
}

std::string written(std::string_view cell, char delimiter) {
    if (!needsQuotes(cell, delimiter)) return std::string(cell);
    std::string out(1, kQuote);
    out.reserve(cell.size() + 2);
    for (const char c : cell) {
        if (c == kQuote) out += kQuote;
        out += c;
    }
    out += kQuote;
    return out;
}

}
