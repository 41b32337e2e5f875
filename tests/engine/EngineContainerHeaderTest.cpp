// Whoever includes the container gets its services, never the parts that wire the network: after
// the container's header alone they are still only names.
#include "engine/EngineContainer.hpp"

namespace kestravo {
class AppStoreSSRAdapter;
class CurlTransport;
class ITunesSearchAdapter;
class LookupAdapter;
class SearchHintsAdapter;
}

namespace {

template <typename T>
concept Complete = requires {
    sizeof(T);
};

static_assert(!Complete<kestravo::AppStoreSSRAdapter>);
static_assert(!Complete<kestravo::CurlTransport>);
static_assert(!Complete<kestravo::HTTPClient>);
static_assert(!Complete<kestravo::HostRateLimiter>);
static_assert(!Complete<kestravo::ITunesSearchAdapter>);
static_assert(!Complete<kestravo::LookupAdapter>);
static_assert(!Complete<kestravo::SearchHintsAdapter>);
static_assert(!Complete<kestravo::SourceEndpoints>);

}
