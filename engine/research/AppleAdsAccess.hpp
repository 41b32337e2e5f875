#pragma once

// Builds the Apple Search Ads client from the credentials the user saved in the secret store.

#include <memory>

#include "sources/AppleAdsClient.hpp"
#include "sources/HTTPClient.hpp"
#include "sources/SecretStore.hpp"
#include "sources/SourceEndpoints.hpp"

namespace kestravo::AppleAdsAccess {

// A new client (with caches of its own) over the saved credentials; none when nothing is saved,
// the saved item cannot be read or it names no ad account. Never throws.
std::shared_ptr<AppleAdsClient> client(const HTTPClient& http, const SecretStore& secrets,
                                       const SourceEndpoints& endpoints = {});

}
