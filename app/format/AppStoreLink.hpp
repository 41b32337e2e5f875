#pragma once

#include <string>
#include <string_view>

#include "models/AppID.hpp"

namespace kestravo {

// The App Store's public web page of an app in a storefront: the host, "/", the country of the
// storefront code or market key (its platform part dropped), "/app/id" and the identifier.
std::string appStorePageAddress(std::string_view storefront, AppID appId);

}
