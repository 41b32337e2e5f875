#pragma once

// Where each outside service is reached. The defaults are the real services; tests point
// the adapters at a fake server on the loopback address.

#include <string>

namespace kestravo {

struct SourceEndpoints {
    std::string itunes = "https://itunes.apple.com";
    std::string appStoreWeb = "https://apps.apple.com";
    std::string searchHints = "https://search.itunes.apple.com";
    std::string appleAdsAPI = "https://api.searchads.apple.com/v1";
    std::string appleAdsToken = "https://appleid.apple.com/auth/oauth2/token";
};

}
