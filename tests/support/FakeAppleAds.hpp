#pragma once

// Apple Search Ads on the fake store, as strict as the real service about who is asking: the token
// endpoint grants a token only for the client-credentials grant of the registered API user, whose
// client secret must be an ES256 token for that user (client id, team id, key id, audience) signed
// by the private half of the public key the user registered; the API answers only requests that
// carry the granted token, and the report only for an ad account.

#include <functional>
#include <string>
#include <vector>

#include "sources/AppleAdsClient.hpp"
#include "support/FakeStore.hpp"

namespace kestravo::testing {

class FakeAppleAds {
public:
    static constexpr const char* kTokenPath = "/auth/oauth2/token";
    static constexpr const char* kAclsPath = "/v1/acls";
    static constexpr const char* kReportPath = "/v1/insights/apps/search-term-popularity/query";

    // The API user as the service knows it.
    struct ApiUser {
        std::string clientId;
        std::string teamId;
        std::string keyId;
        std::string publicKeyPEM;
    };

    // Serves the three paths of `store` until they are told otherwise; the report answers with no
    // rows. The answers hold no reference to this object.
    FakeAppleAds(FakeStore& store, ApiUser user, std::vector<AdAccount> accounts);

    // How an authorised report query is answered.
    void onReport(std::function<FakeAnswer(const ReceivedRequest&)> answer);

    // Whether the client secret is an ES256 token of the user signed with the user's key.
    static bool isClientSecretOf(const std::string& jwt, const ApiUser& user);

private:
    static bool isAuthorised(const ReceivedRequest& request);

    FakeStore& store_;
    ApiUser user_;
};

}
