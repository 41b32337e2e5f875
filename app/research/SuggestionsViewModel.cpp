/*
 * Takes its suggestion service from the container once, at construction.
 */
#include "app/research/SuggestionsViewModel.hpp"

namespace kestravo {

SuggestionsViewModel::SuggestionsViewModel(const EngineContainer& container, QObject* parent)
    : QObject(parent), service_(container.suggestions()) {}

}
