/*
 * A small state machine over XML events, which must arrive in document order. Text gathers in
 * currentText_ until its element ends; a key then selects the field that the next string fills,
 * and the closing of an outermost dictionary turns the gathered fields into a hint.
 */
#include "sources/HintsXMLParser.hpp"

#include "models/Integer.hpp"
#include "models/Text.hpp"

namespace kestravo {

void HintsXMLParser::elementStarted(std::string_view name) {
    if (name == "array") {
        if (pendingHintsKey_) {
            insideHintsArray_ = true;
            pendingHintsKey_ = false;
        }
    } else if (name == "dict") {
        if (!insideHintsArray_) return;
        // Only an outermost dictionary starts a new entry; a nested one keeps the fields read so
        // far.
        if (dictDepth_ == 0) {
            currentTerm_.reset();
            currentPriority_.reset();
        }
        ++dictDepth_;
    } else if (name == "key" || name == "string") {
        currentText_.clear();
    }
}

// Appends, because a parser may deliver one text in several pieces.
void HintsXMLParser::characters(std::string_view text) { currentText_.append(text); }

void HintsXMLParser::elementEnded(std::string_view name) {
    if (name == "key") {
        const std::string key(text::trimWhiteSpace(currentText_));
        if (key == "hints") pendingHintsKey_ = true;
        currentKey_ = key;
        currentText_.clear();
    } else if (name == "string") {
        const std::string value(text::trimWhiteSpace(currentText_));
        if (currentKey_ == "term") currentTerm_ = value;
        if (currentKey_ == "priority") currentPriority_ = parseInteger(value);
        currentText_.clear();
    } else if (name == "dict") {
        if (!insideHintsArray_) return;
        --dictDepth_;
        // An entry without a term is dropped, while a missing priority stays empty.
        if (dictDepth_ == 0 && currentTerm_ && !currentTerm_->empty()) {
            hints_.push_back(SearchHint{*currentTerm_, currentPriority_});
        }
    } else if (name == "array") {
        insideHintsArray_ = false;
    }
}

}
