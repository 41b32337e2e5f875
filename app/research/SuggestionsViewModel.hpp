#pragma once

// Opportunity-ranked keyword suggestions for an app, over the engine's suggestion service. The
// environment keeps one; no screen shows it yet, so it holds its service and empty state only.

#include <QObject>

#include <optional>
#include <string>
#include <vector>

#include "engine/EngineContainer.hpp"
#include "engine/research/SuggestionRow.hpp"
#include "engine/research/SuggestionService.hpp"

namespace kestravo {

class SuggestionsViewModel : public QObject {
    Q_OBJECT

public:
    explicit SuggestionsViewModel(const EngineContainer& container, QObject* parent = nullptr);

    const std::vector<SuggestionRow>& rows() const { return rows_; }
    bool isRefreshing() const { return isRefreshing_; }
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }
    const std::optional<std::string>& statusMessage() const { return statusMessage_; }

private:
    SuggestionService service_;
    std::vector<SuggestionRow> rows_;
    bool isRefreshing_ = false;
    std::optional<std::string> errorMessage_;
    std::optional<std::string> statusMessage_;
};

}
