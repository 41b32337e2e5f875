/*
 * Holds what the add-keywords sheet shows and turns its actions into background reads and keyword
 * additions. load() and chooseGenre() both run through the one load_ slot and end in setLoaded(),
 * which stores the list, ends the loading state and emits changed(). Additions go to the keyword
 * model as one comma-separated text, and their terms enter added_ only once its callback reports
 * no error. Views read the getters again after changed(), so each method finishes its state before
 * emitting it.
 */
#include "app/keywords/AddKeywordsModel.hpp"

#include <QPointer>

#include <algorithm>

#include "app/keywords/KeywordsViewModel.hpp"
#include "engine/BestEffort.hpp"
#include "models/KeywordNormalizer.hpp"
#include "scoring/GenreInference.hpp"
#include "store/AppleTopTermRepository.hpp"

namespace kestravo {

namespace {

// The first row of each term: without a category a term comes once per genre, best first.
std::vector<AppleTopTerm> firstOfEachTerm(std::vector<AppleTopTerm> rows) {
    // Held by reference in the predicate, so that copies of the predicate made by the algorithm
    // share one set. A repeated term fails to insert and is erased, and the rows left keep their
    // order.
    std::set<std::string> seen;
    std::erase_if(rows, [&seen](const AppleTopTerm& row) { return !seen.insert(row.term).second; });
    return rows;
}

std::vector<AppleTopTerm> readTopTerms(const AppDatabase& database, const std::string& country,
                                       const std::optional<AppleAdsGenre>& genre) {
    // The limit counts rows before repeats are removed, so fewer distinct terms than kTopTermLimit
    // can come back.
    return firstOfEachTerm(AppleTopTermRepository(database).topTerms(country, genre, AddKeywordsModel::kTopTermLimit));
}

// Everything the first read finds, handed from the background work to the model in one piece.
struct FirstLoad {
    bool hasAppleData = false;
    std::optional<AppleAdsGenre> genre;
    std::vector<AppleTopTerm> terms;
};

}

// parsedMarket_ reads the member market_, because the parameter has been moved from by then;
// market_ must therefore stay declared before it.
AddKeywordsModel::AddKeywordsModel(KeywordsViewModel& keywords, AppID appId, std::string market, QObject* parent)
    : QObject(parent),
      keywords_(keywords),
      appId_(appId),
      market_(std::move(market)),
      parsedMarket_(StoreMarket::fromKey(market_)) {}

void AddKeywordsModel::setInput(std::string input) {
    // An unchanged text emits nothing, so a view that writes the text back on changed() does not
    // start another round.
    if (input == input_) return;
    input_ = std::move(input);
    Q_EMIT changed();
}

std::vector<std::string> AddKeywordsModel::typedKeywords() const { return KeywordNormalizer::parseList(input_); }

QString AddKeywordsModel::addButtonTitle() const {
    const auto count = typedKeywords().size();
    // The count is shown from two keywords up: none or one gives "Add", three give "Add 3".
    return count < 2 ? QStringLiteral("Add") : QStringLiteral("Add %1").arg(count);
}

bool AddKeywordsModel::canAddTyped() const { return !typedKeywords().empty() && !keywords_.isAdding(); }

QString AddKeywordsModel::heading() const {
    QString text = QStringLiteral("Most searched keywords in %1 store")
                       .arg(QString::fromStdString(parsedMarket_.country).toUpper());
    if (genre_) text += QStringLiteral(" for category ") + QString::fromStdString(genre_->displayName());
    return text;
}

QString AddKeywordsModel::emptyTitle() const {
    return hasAppleData_ ? QStringLiteral("No keywords for this category") : QStringLiteral("Most searched keywords");
}

QString AddKeywordsModel::emptyDescription() const {
    // Tested first, because a Mac storefront never gets Apple data here and the advice to connect
    // Apple Ads would not help.
    if (parsedMarket_.platform == StorePlatform::mac) {
        return QStringLiteral(
            "Apple's search data covers the iPhone and iPad App Store only. Type Mac keywords above.");
    }
    if (hasAppleData_) return QStringLiteral("Try another category.");
    return QStringLiteral("Connect Apple Ads in Settings to see Apple's most searched keywords for your category.");
}

QString AddKeywordsModel::categoryMenuTitle() const {
    return genre_ ? QStringLiteral("Show all categories") : QStringLiteral("All categories");
}

std::optional<QString> AddKeywordsModel::addedText() const {
    if (added_.empty()) return std::nullopt;
    return QStringLiteral("Added %1 keyword%2")
        .arg(QString::number(added_.size()), added_.size() == 1 ? QString() : QStringLiteral("s"));
}

bool AddKeywordsModel::isTracked(const std::string& term) const {
    return tracked_.contains(term) || added_.contains(term);
}

void AddKeywordsModel::load() {
    tracked_.clear();
    for (const auto& row : keywords_.rows()) tracked_.insert(row.term);
    // No read is started for a Mac storefront: the list stays empty and the loading state ends
    // within this call.
    if (parsedMarket_.platform == StorePlatform::mac) {
        isLoading_ = false;
        Q_EMIT changed();
        return;
    }
    isLoading_ = true;
    Q_EMIT changed();
    load_.start(
        [database = keywords_.container().database(), apps = keywords_.container().apps(), appId = appId_,
         country = parsedMarket_.country] {
            FirstLoad loaded;
            // Each of the three reads has its own guard, so a failure in one leaves the results of
            // the others usable.
            try {
                loaded.hasAppleData = AppleTopTermRepository(database).activeWeek(country).has_value();
            } catch (const std::exception&) {
                // A failed read counts as no Apple data.
            }
            try {
                const auto app = apps.app(appId);
                if (app && app->primaryGenreId) {
                    if (auto genre = GenreInference::appleAdsGenre(*app->primaryGenreId)) {
                        loaded.genre = AppleAdsGenre{*genre};
                    }
                }
            } catch (const std::exception&) {
                // The category stays unset.
            }
            // An unreadable list is an empty one; what is known of Apple's data still stands.
            loaded.terms = besteffort::orNone([&] {
                               // Uses the category found just above; when none was found, the list
                               // covers all categories.
                               return readTopTerms(database, country, loaded.genre);
                           }).value_or(std::vector<AppleTopTerm>{});
            return loaded;
        },
        [this](FirstLoad loaded) {
            // Both are set before setLoaded() emits changed(), so views see the list together with
            // its category and data flag.
            hasAppleData_ = loaded.hasAppleData;
            genre_ = std::move(loaded.genre);
            setLoaded(std::move(loaded.terms));
        },
        [this](const std::exception_ptr&) { setLoaded({}); });
}

void AddKeywordsModel::chooseGenre(std::optional<AppleAdsGenre> genre) {
    genre_ = std::move(genre);
    loadTopTerms();
}

void AddKeywordsModel::loadTopTerms() {
    isLoading_ = true;
    Q_EMIT changed();
    // A newer choice cancels this load, so the list is always the last category's.
    load_.start([database = keywords_.container().database(), country = parsedMarket_.country,
                 genre = genre_] { return readTopTerms(database, country, genre); },
                [this](std::vector<AppleTopTerm> terms) { setLoaded(std::move(terms)); },
                [this](const std::exception_ptr&) { setLoaded({}); });
}

void AddKeywordsModel::setLoaded(std::vector<AppleTopTerm> terms) {
    topTerms_ = std::move(terms);
    isLoading_ = false;
    Q_EMIT changed();
}

void AddKeywordsModel::addTyped() {
    // Taken before the field is emptied, since typedKeywords() parses input_.
    const auto typed = typedKeywords();
    if (typed.empty()) return;
    setInput({});
    add(typed);
}

void AddKeywordsModel::add(const std::vector<std::string>& terms) {
    std::string text;
    for (std::size_t i = 0; i < terms.size(); ++i) text += (i > 0 ? "," : "") + terms[i];
    // terms is captured by copy because the callback may run after the caller's vector is gone.
    // The callback may also outlive this model, so self is tested before any member is reached
    // through this.
    keywords_.addKeywords(std::move(text), appId_, market_, [this, self = QPointer<AddKeywordsModel>(this), terms] {
        if (!self || keywords_.errorMessage()) return;
        // Normalised, so that spellings with the same normal form count once in addedText().
        for (const auto& term : terms) added_.insert(KeywordNormalizer::normalize(term));
        Q_EMIT changed();
    });
}

}
