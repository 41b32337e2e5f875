#pragma once

// The long-tail ideas that the keyword screen and the explorer both offer: phrases of two and
// three words made from the chosen keywords' words, shown in the keyword picker.

#include <QString>

#include <string>
#include <vector>

namespace kestravo::LongTailIdeas {

QString title();
QString subtitle();
// At most 40 phrases of the terms' words that are not among the terms.
std::vector<std::string> candidates(const std::vector<std::string>& terms);

}
