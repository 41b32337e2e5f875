#include <algorithm>

#include "models/DistinctTexts.hpp"
#include "models/FormulaGuard.hpp"
#include "models/KeywordCSV.hpp"
#include "models/KeywordCSVTokenizer.hpp"
#include "models/KeywordNormalizer.hpp"
#include "models/Task.hpp"
#include "models/Text.hpp"

namespace kestravo::KeywordCSV {
namespace {

// Whether the text has more than `most` characters, or more bytes than any text of that many.
bool longerThan(std::string_view text, std::size_t most) {
    return text.size() > most && !text::graphemeCountWithin(text, most); // every character takes a byte at least
}

// The tags of a cell, trimmed, empty ones left out: in file order, as many as fit together in the
// bounds. `shortened` when some did not fit. The cell is read only as far as the tags kept.
std::vector<std::string_view> keptTags(std::string_view cell, bool& shortened) {
    std::vector<std::string_view> tags;
    std::size_t characters = 0;
    for (std::size_t start = 0, at = 0; at <= cell.size(); ++at) {
        if (at < cell.size() && tagSeparators.find(cell[at]) == std::string_view::npos) continue;
        const auto tag = text::trimBlanks(cell.substr(start, at - start));
        start = at + 1;
        if (tag.empty()) continue;
        const auto length = tags.size() < maxTags ? text::graphemeCountWithin(tag, maxTagsCharacters - characters)
                                                  : std::optional<std::size_t>();
        if (!length) {
            shortened = true;
            break;
        }
        characters += *length;
        tags.push_back(tag);
    }
    return tags;
}

enum class Skip { none, quietly, tooLong };

// The cells of a row besides its term as a keyword holds them: trimmed, without the export's
// guard, the tags split, each within its bound; empty when the file has no such column or the row
// no such cell.
struct OtherCells {
    std::string_view store, notes;
    std::vector<std::string_view> tags;
    // Some cell was longer than its bound.
    bool shortened = false;

    OtherCells(const Row& row, const Columns& columns) {
        if (columns.store && row.store) {
            store = text::trimBlanks(*row.store);
            // No storefront is this long: the keyword goes where a row without one goes.
            if (longerThan(store, maxStoreCharacters)) {
                store = {};
                shortened = true;
            }
        }
        if (columns.notes && row.notes) {
            notes = FormulaGuard::unguarded(text::trimWhiteSpace(*row.notes));
            if (const auto kept = text::leadingGraphemes(notes, maxNotesCharacters); kept.size() < notes.size()) {
                notes = text::trimWhiteSpace(kept);
                shortened = true;
            }
        }
        if (columns.tags && row.tags)
            tags = keptTags(FormulaGuard::unguarded(text::trimBlanks(*row.tags)), shortened);
    }
};

// Everything the reader learns of the keywords: the first ones in full, the rest as totals.
class Collector {
public:
    // A row's key is at most its line and a tab, so the text bounds the keys, and the stores.
    Collector(std::string_view text, std::size_t kept, std::size_t keptStores,
              const std::vector<std::string>& knownTags)
        : kept_(kept), keptStores_(keptStores) {
        const auto lines = static_cast<std::size_t>(
            std::max(std::count(text.begin(), text.end(), '\n'), std::count(text.begin(), text.end(), '\r')));
        keys_.reserve(lines + 1, text.size() + lines + 1);
        stores_.reserve(lines + 1, text.size());
        for (const auto& tag : knownTags) knownTags_.insert(tag);
    }

    // Takes the row's keyword unless the row is skipped.
    Skip take(const Row& row, const Columns& columns) {
        if (row.termTooLong) return Skip::tooLong;
        if (!row.term) return Skip::quietly;
        const auto cell = FormulaGuard::unguarded(text::trimBlanks(*row.term));
        // A cell of a hostile file may be long: one surely too long is not normalised first.
        if (KeywordNormalizer::surelyLongerThan(cell, NormalizedTerm::kMaxCharacters)) return Skip::tooLong;
        NormalizedTerm term = cell;
        if (term.empty()) return Skip::quietly;
        if (term.tooLong()) return Skip::tooLong;
        const OtherCells cells(row, columns);
        std::optional<std::string> store;
        if (!cells.store.empty()) store = text::lowercase(cells.store);
        key_ = store.value_or("");
        key_ += '\t';
        key_ += term.text();
        if (!keys_.insert(key_)) return Skip::quietly;
        if (store) stores_.insert(*store);
        ++parsed_.count;
        parsed_.hasNotesOrTags = parsed_.hasNotesOrTags || !cells.notes.empty() || !cells.tags.empty();
        if (parsed_.keywords.size() < kept_) {
            parsed_.shortened += cells.shortened;
            parsed_.keywords.push_back({std::move(term), std::move(store),
                                        cells.notes.empty() ? std::nullopt : std::optional<std::string>(cells.notes),
                                        admittedTags(cells.tags)});
        }
        return Skip::none;
    }

    void countTooLong() { ++parsed_.tooLong; }

    Parsed finish() {
        parsed_.stores = stores_.smallest(keptStores_);
        parsed_.storeCount = stores_.size();
        parsed_.tagsLeftOut = leftOutTags_.size();
        return std::move(parsed_);
    }

private:
    // The tags the library knows or that are among the first new ones; the other new ones are
    // left out and counted.
    std::vector<std::string> admittedTags(const std::vector<std::string_view>& tags) {
        std::vector<std::string> admitted;
        for (const auto tag : tags) {
            const bool admit = knownTags_.contains(tag) || newTags_.contains(tag) ||
                               (newTags_.size() < maxNewTags && newTags_.insert(tag));
            if (admit) {
                admitted.emplace_back(tag);
            } else {
                leftOutTags_.insert(tag);
            }
        }
        return admitted;
    }

    std::size_t kept_;
    std::size_t keptStores_;
    Parsed parsed_;
    DistinctTexts keys_, stores_, knownTags_, newTags_, leftOutTags_;
    std::string key_;
};

Columns namedColumns(const Row& row) {
    if (!row.namesTerm) return {};
    return {true, *row.namesTerm, row.namesStore, row.namesNotes, row.namesTags};
}

}

Parsed parse(std::string_view text, std::size_t kept, std::size_t keptStores,
             const std::vector<std::string>& knownTags) {
    constexpr std::string_view kByteOrderMark = "\uFEFF";
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    Tokenizer tokenizer(text, detectDelimiter(text));
    // Until a row that is not blank comes, the first cell is the term of a file without header.
    std::optional<Columns> columns;
    Collector collector(text, kept, keptStores, knownTags);
    Row row;
    while (tokenizer.nextRow(row, columns.value_or(Columns{}), !columns)) {
        checkCancellation();
        if (row.blank) continue;
        if (!columns) {
            columns = namedColumns(row);
            if (columns->header) continue;
        }
        if (collector.take(row, *columns) == Skip::tooLong) collector.countTooLong();
    }
    return collector.finish();
}

}
