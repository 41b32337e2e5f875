/*
 * Holds the search inputs and the outcome of the latest search, and tells its listeners about each
 * through change signals. The setters store a value and emit when it differs, but start nothing;
 * search() reads the inputs, hands copies of them to the background slot and returns. The slot's
 * callbacks then write results, error and the searching flag back through the private setters.
 * While a new search with text runs, the earlier results stay in place.
 */
#include "app/library/AppSearchViewModel.hpp"

#include <QUrl>

#include "models/AppReferenceParser.hpp"
#include "app/format/FailureText.hpp"
#include "models/Text.hpp"
#include "sources/AppSearching.hpp"

namespace kestravo {

namespace {

using Result = AppSearchViewModel::Result;

// A link or identifier is looked up in the link's storefront (else the model's); any other text
// is searched in the market.
std::vector<Result> runSearch(const AppSearching& search, const AppLookup& lookup, const std::string& text,
                              const std::string& market, const std::string& country) {
    std::vector<Result> results;
    if (const auto reference = AppReferenceParser::parse(text)) {
        // A country in the link wins: a link for "de" is looked up there even when the model is
        // set to "us". The market, and with it the platform, plays no part in a lookup.
        const auto found = lookup.lookup({reference->appId}, reference->country.value_or(country));
        // An app that is not found leaves the list empty, which counts as a search without results
        // and not as a failure.
        if (const auto app = found.find(reference->appId); app != found.end()) results.push_back({1, app->second});
        return results;
    }
    std::int64_t rank = 0;
    for (auto& app : search.search(text, market, AppSearchViewModel::kResultLimit)) {
        // The rank is raised before use, so the first app returned gets 1.
        results.push_back({++rank, std::move(app)});
    }
    return results;
}

}

AppSearchViewModel::AppSearchViewModel(EngineContainer container, QObject* parent)
    : QObject(parent), container_(std::move(container)) {}

void AppSearchViewModel::setQuery(std::string query) {
    if (query == query_) return;
    query_ = std::move(query);
    Q_EMIT queryChanged();
}

void AppSearchViewModel::setCountry(std::string country) {
    if (country == country_) return;
    country_ = std::move(country);
    Q_EMIT countryChanged();
}

void AppSearchViewModel::setPlatform(StorePlatform platform) {
    if (platform == platform_) return;
    platform_ = platform;
    Q_EMIT platformChanged();
}

void AppSearchViewModel::setExistingIds(std::unordered_set<AppID> ids) {
    if (ids == existingIds_) return;
    existingIds_ = std::move(ids);
    Q_EMIT existingIdsChanged();
}

void AppSearchViewModel::setResults(std::vector<Result> results) {
    if (results == results_) return;
    results_ = std::move(results);
    Q_EMIT resultsChanged();
}

void AppSearchViewModel::setSearching(bool searching) {
    if (searching == searching_) return;
    searching_ = searching;
    Q_EMIT searchingChanged();
}

void AppSearchViewModel::setErrorMessage(std::optional<std::string> message) {
    if (message == errorMessage_) return;
    errorMessage_ = std::move(message);
    Q_EMIT errorMessageChanged();
}

void AppSearchViewModel::search() {
    // The search before is stopped at its request; whatever it would have brought is dropped.
    search_.cancel();
    const std::string text(text::trimWhiteSpace(query_));
    if (text.empty()) {
        // The cancelled search will no longer lower the searching flag, so it is lowered here.
        setResults({});
        setSearching(false);
        return;
    }
    setSearching(true);
    setErrorMessage(std::nullopt);
    // The job captures its services, text, market and country by value, so later setter calls do
    // not change a search already under way.
    search_.start([search = container_.appSearch(), lookup = container_.appLookup(), text,
                   market = StoreMarket(country_, platform_).key(),
                   country = country_] { return runSearch(*search, *lookup, text, market, country); },
                  [this](std::vector<Result> results) {
                      // Results are stored before the flag falls, so a slot on searchingChanged
                      // already finds the new ones.
                      setResults(std::move(results));
                      setSearching(false);
                  },
                  [this](const std::exception_ptr& error) {
                      setResults({});
                      setErrorMessage("Search failed: " + failureSentence(error));
                      setSearching(false);
                  });
}

std::optional<std::string> AppSearchViewModel::appStoreURL(AppID id) const {
    QUrl url(QString::fromStdString(container_.appStoreWeb()));
    // Replaces whatever path the configured address has: "us" and 123 give "/us/app/id123".
    url.setPath(QStringLiteral("/") + QString::fromStdString(country_) + QStringLiteral("/app/id") +
                QString::number(id.rawValue));
    // A base without a scheme can still parse as a valid relative URL, so validity alone is not
    // enough; scheme and host are required too.
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) return std::nullopt;
    return url.toString(QUrl::FullyEncoded).toStdString();
}

}
