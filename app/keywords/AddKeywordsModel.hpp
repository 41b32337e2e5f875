#pragma once

// The state of the add-keywords sheet: typed keywords, and Apple's most searched terms of the
// storefront's country narrowed to a category, each with whether it is tracked already. Adding
// goes through the keyword model, so tracking, the refresh pass after it and the error line are
// the keyword table's. GUI thread only.

#include <QObject>
#include <QString>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/bridge/BackgroundSlot.hpp"
#include "models/AppID.hpp"
#include "models/AppleTopTerm.hpp"
#include "models/StoreMarket.hpp"

namespace kestravo {

class KeywordsViewModel;

class AddKeywordsModel : public QObject {
    Q_OBJECT

public:
    static constexpr std::int64_t kTopTermLimit = 400;

    AddKeywordsModel(KeywordsViewModel& keywords, AppID appId, std::string market, QObject* parent = nullptr);

    AppID appId() const { return appId_; }
    const std::string& market() const { return market_; }
    KeywordsViewModel& keywords() { return keywords_; }

    const std::string& input() const { return input_; }
    void setInput(std::string input);
    const std::optional<AppleAdsGenre>& genre() const { return genre_; }
    const std::vector<AppleTopTerm>& topTerms() const { return topTerms_; }
    const std::set<std::string>& added() const { return added_; }
    bool isLoading() const { return isLoading_; }
    bool hasAppleData() const { return hasAppleData_; }

    // The typed text as distinct keywords, in order.
    std::vector<std::string> typedKeywords() const;
    QString addButtonTitle() const;
    bool canAddTyped() const;
    QString heading() const;
    QString emptyTitle() const;
    QString emptyDescription() const;
    QString categoryMenuTitle() const;
    // "Added 2 keywords"; none before the first add.
    std::optional<QString> addedText() const;
    // Tracked when the sheet came up, or added since.
    bool isTracked(const std::string& term) const;

    // Once when the sheet comes up: what is tracked, whether the country has Apple data, the
    // app's category, then its list.
    void load();
    // Chooses the category (none: all of them) and loads its list; a later choice wins.
    void chooseGenre(std::optional<AppleAdsGenre> genre);
    // Adds the typed keywords and empties the field.
    void addTyped();
    void add(const std::vector<std::string>& terms);

Q_SIGNALS:
    void changed();

private:
    void loadTopTerms();
    void setLoaded(std::vector<AppleTopTerm> terms);

    KeywordsViewModel& keywords_;
    AppID appId_;
    std::string market_;
    StoreMarket parsedMarket_;
    std::string input_;
    std::optional<AppleAdsGenre> genre_;
    std::vector<AppleTopTerm> topTerms_;
    std::set<std::string> added_;
    std::set<std::string> tracked_;
    bool isLoading_ = true;
    bool hasAppleData_ = false;
    // Last, so that they end before the state their outcomes go to.
    BackgroundSlot load_;
};

}
