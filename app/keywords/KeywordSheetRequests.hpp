#pragma once

// The values that open the keyword screen's sheets: each is identified by its own id, so a new
// request builds a new sheet with fresh state, and closing the sheet drops the request.

#include <QString>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "models/AppID.hpp"
#include "models/KeywordCSV.hpp"
#include "models/StoreApp.hpp"

namespace kestravo {

// Copies keywords of the selected app in one market to another app or market.
struct CopyRequest {
    StoreApp app;
    std::string market;
    std::vector<std::int64_t> keywordIds;
    QUuid id = QUuid::createUuid();
};

// Previews the keywords read from a file before they are imported.
struct ImportRequest {
    std::string fileName;
    // The first keywords in full, totals over all of them.
    std::shared_ptr<const KeywordCSV::Parsed> keywords;
    AppID appId;
    QUuid id = QUuid::createUuid();
};

// The keyword picker filled by one of the table's two extraction actions.
struct PickerRequest {
    enum class Kind { competitorsKeywords, longTailIdeas };

    // Gathers the terms in the picker's background job, telling (done, total) as it goes.
    using Gather = std::function<std::vector<std::string>(const std::function<void(std::int64_t, std::int64_t)>&)>;

    Kind kind = Kind::competitorsKeywords;
    // The terms to evaluate, in order.
    std::vector<std::string> candidates;
    // The picker's popularity threshold when it opens.
    std::int64_t minPopularity = 6;
    QUuid id = QUuid::createUuid();
    // When set, the terms come from here and not from `candidates`.
    Gather gather;

    QString title() const;
    QString subtitle() const;
};

}
