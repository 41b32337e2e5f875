#include "app/research/SuggestionsViewModel.hpp"

#include <memory>

#include "sources/SearchHintsAdapter.hpp"

namespace kestravo {

SuggestionsViewModel::SuggestionsViewModel(EngineContainer container, const SourceEndpoints& endpoints, QObject* parent)
    : QObject(parent),
      container_(std::move(container)),
      service_(container_.database(), container_.keywordReadService(), container_.scoring(),
               std::make_shared<SearchHintsAdapter>(container_.httpClient(), endpoints),
               std::make_shared<SystemNow>()) {}

}
