/*
 * Finds the languages indexed for a storefront in a fixed map from lower-case country codes to
 * language names. The argument may be a bare code or a whole market key, because StoreMarket
 * reduces it to the country before the lookup. Callers receive a copy of the list, so nothing they
 * do can alter the shared map.
 */
#include "models/StoreLanguages.hpp"

#include <unordered_map>

#include "models/StoreMarket.hpp"

namespace kestravo::StoreLanguages {
namespace {

const std::unordered_map<std::string, std::vector<std::string>>& table() {
    // Built on the first call and kept until the program ends; concurrent first calls still build
    // it once. New keys must be lower case, as the lookup key arrives lower-cased.
    static const std::unordered_map<std::string, std::vector<std::string>> languages{
        {"us",
         {"English (U.S.)", "Arabic", "Chinese (Simplified)", "Chinese (Traditional)", "French", "Korean",
          "Portuguese (Brazil)", "Russian", "Spanish (Mexico)", "Vietnamese"}},
        {"gb", {"English (U.K.)"}},
        {"ca", {"English (Canada)", "French (Canada)"}},
        {"au", {"English (Australia)", "English (U.K.)"}},
        {"de", {"German", "English (U.K.)"}},
        {"fr", {"French", "English (U.K.)"}},
        {"es", {"Spanish (Spain)", "Catalan", "English (U.K.)"}},
        {"it", {"Italian", "English (U.K.)"}},
        {"nl", {"Dutch", "English (U.K.)"}},
        {"ch", {"German", "French", "Italian", "English (U.K.)"}},
        {"be", {"Dutch", "French", "English (U.K.)"}},
        {"jp", {"Japanese", "English (U.S.)"}},
        {"kr", {"Korean", "English (U.S.)"}},
        {"cn", {"Chinese (Simplified)", "English (U.K.)"}},
        {"tw", {"Chinese (Traditional)", "English (U.K.)"}},
        {"hk", {"Chinese (Traditional)", "English (U.K.)"}},
        {"in", {"English (U.K.)", "Hindi"}},
        {"br", {"Portuguese (Brazil)", "English (U.K.)"}},
        {"mx", {"Spanish (Mexico)", "English (U.S.)"}},
        {"sa", {"Arabic", "English (U.K.)"}},
        {"ae", {"Arabic", "English (U.K.)"}},
        {"ru", {"Russian", "English (U.K.)"}},
    };
    return languages;
}

} // namespace

std::vector<std::string> languages(std::string_view storefront) {
    // "US~ipad" is looked up as "us".
    const auto found = table().find(StoreMarket::countryOfKey(storefront));
    if (found == table().end()) return {"English (U.K.)"};
    return found->second;
}

}
