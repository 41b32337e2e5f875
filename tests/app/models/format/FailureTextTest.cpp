// What a screen says when work fails: a sentence of what happened and what to do, never the text
// SQLite, libcurl or a server gave, which goes to standard error.

#include "app/format/FailureText.hpp"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <system_error>

#include "app/AppStoreWorld.hpp"
#include "app/appleads/AppleAdsSettingsViewModel.hpp"
#include "app/keywords/ImportPreviewModel.hpp"
#include "app/library/SidebarViewModel.hpp"
#include "app/shell/AppEnvironment.hpp"
#include "models/KeywordCSV.hpp"
#include "sources/ITunesSearchAdapter.hpp"
#include "sources/RemoteTopTermsClient.hpp"
#include "sources/SearchTermPopularityAPI.hpp"
#include "sources/SourceError.hpp"
#include "store/sql/DatabaseError.hpp"
#include "support/FakeAppleAds.hpp"
#include "support/QtWarnings.hpp"
#include "support/StoreHarness.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::waitUntil;

// make_exception_ptr stores a copy under the static type, so Error has to be deduced as the
// concrete class. An error passed as its base would be sliced and matched as that base.
template <typename Error> std::string plain(Error error) { return plainFailure(std::make_exception_ptr(error)); }

TEST(FailureText, SaysWhatHappenedAndWhatToDo) {
    // The sentence depends on the kind of error, not its text. An extended SQLite code such as
    // SQLITE_IOERR_WRITE gets the sentence for disk errors, and a full disk reads the same from
    // SQLite and from the file system. The flag on a transport error separates "couldn't reach"
    // from "connection failed". A type with no sentence of its own, here runtime_error, falls
    // through to the general one.
    const std::pair<std::string, std::string> cases[] = {
        {plain(sql::DatabaseError(SQLITE_FULL, "database or disk is full", "COMMIT")),
         "The disk is full. Free some space and try again."},
        {plain(sql::DatabaseError(SQLITE_IOERR_WRITE, "disk I/O error")),
         "The disk could not be read or written. Check the disk and try again."},
        {plain(sql::DatabaseError(SQLITE_CONSTRAINT_UNIQUE, "UNIQUE constraint failed: tag.name", "INSERT")),
         "Kestravo\u2019s database could not do this. Try again, and restart Kestravo if it keeps happening."},
        {plain(sql::NewerVersionError(SQLITE_ERROR, "unknown migration \"v99\"")),
         "The database was made by a newer version of Kestravo. Install that version to open it."},
        {plain(SourceError::transport("Could not resolve host: itunes.apple.com", true)),
         "Kestravo couldn\u2019t reach the App Store. Check your internet connection and try again."},
        {plain(SourceError::transport("Operation timed out after 60000 milliseconds")),
         "The connection to the App Store failed. Try again in a moment."},
        {plain(SourceError::http(503, "<html>Service Unavailable</html>")),
         "The App Store could not answer (error 503). Try again later."},
        {plain(SourceError::rateLimited(120.0)),
         "The App Store is limiting requests. Wait a few minutes and try again."},
        {plain(SourceError::decoding("lookup", "results: expected an array")),
         "The App Store answered in a form Kestravo doesn\u2019t understand. Try again later, and update Kestravo "
         "if it keeps happening."},
        {plain(std::filesystem::filesystem_error("write", "/out/k.csv",
                                                 std::make_error_code(std::errc::no_space_on_device))),
         "The disk is full. Free some space and try again."},
        {plain(std::system_error(std::make_error_code(std::errc::read_only_file_system), "rename")),
         "Kestravo isn\u2019t allowed to use that file or folder. Choose another place or check its permissions."},
        {plain(KeywordCSV::ImportError::unreadable()), KeywordCSV::ImportError::unreadable().message()},
        {plain(std::runtime_error("basic_string::_M_create")),
         "Something went wrong that Kestravo didn\u2019t expect. Try again, and restart Kestravo if it keeps "
         "happening."},
    };
    for (const auto& [shown, expected] : cases) EXPECT_EQ(shown, expected);

    // Has to exist before failureSentence runs, since the warning is written during that call.
    const testing::QtWarnings warnings;
    EXPECT_EQ(failureSentence(std::make_exception_ptr(SourceError::http(500, "{\"error\":\"boom\"}"))),
              "The App Store could not answer (error 500). Try again later.");
    // The size is compared with 1, so a detail written twice fails as well as one that is lost.
    // The status and the server's body are both kept in it.
    EXPECT_EQ(warnings.containing(QStringLiteral("http 500: {\"error\":\"boom\"}")).size(), 1);
}

// An Apple Ads connection whose API answers every request with the same body.
class AnsweringAppleAds final : public AppleAdsClienting {
public:
    explicit AnsweringAppleAds(std::string body) : body_(std::move(body)) {}
    std::vector<AdAccount> adAccounts() override { return {}; }
    // Returns normally whatever is asked, so a failure in the test comes from reading the body and
    // not from the connection.
    std::string send(const std::string&, const std::string&, const std::optional<std::string>&) override {
        return body_;
    }

private:
    std::string body_;
};

// A failure says which service failed, as that service's own requests fail.
TEST(FailureText, NamesTheServiceThatFailed) {
    testing::StoreHarness net;
    // The answer is valid JSON with status 200 but has no results array, so the search fails while
    // decoding.
    net.store.answer("/search", testing::FakeAnswer::ok(R"({"resultCount":0})"));
    // Two answers for one path, used up in order: the first request gets an array where the
    // manifest should be, the second gets a 503.
    net.store.answer("/feed/v1/manifest.json",
                     {testing::FakeAnswer::ok("[]"), testing::FakeAnswer::failure(503, "busy")});
    const ITunesSearchAdapter appStore(net.client, net.endpoints());
    const RemoteTopTermsClient dataService(net.store.baseUrl() + "/feed/", net.client, [] { return std::nullopt; });
    // An empty data object plays the same part for Apple Ads: a well-formed answer without the
    // report in it.
    const SearchTermPopularityAPI appleAds(std::make_shared<AnsweringAppleAds>(R"({"data":{}})"));
    // Runs a real request and catches what it throws, so the service's name comes from the client
    // and is not set by the test. A request that throws nothing yields "no failure", which matches
    // no expected sentence.
    const auto failureOf = [](const std::function<void()>& request) {
        try {
            request();
        } catch (...) {
            return plainFailure(std::current_exception());
        }
        return std::string("no failure");
    };
    const std::string notUnderstood = " answered in a form Kestravo doesn\u2019t understand. Try again later, and "
                                      "update Kestravo if it keeps happening.";
    // The order of the entries matters. A braced list is evaluated from first to last, so the
    // first fetchManifest takes the "[]" answer and the second takes the 503. The entries that use
    // from() check the names of the data service: both kestravo.data.topTerms and
    // kestravo.data.manifest read as "the Kestravo data service".
    const std::pair<std::string, std::string> cases[] = {
        {failureOf([&] { appStore.search("photo", "us", 10); }), "The App Store" + notUnderstood},
        {failureOf([&] { appleAds.fetchPage("us", net.clock->now(), std::nullopt); }), "Apple Ads" + notUnderstood},
        {failureOf([&] { dataService.fetchManifest(); }), "The Kestravo data service" + notUnderstood},
        {failureOf([&] { dataService.fetchManifest(); }),
         "The Kestravo data service could not answer (error 503). Try again later."},
        {plain(SourceError::transport("Could not resolve host", true).from("kestravo.data.topTerms")),
         "Kestravo couldn\u2019t reach the Kestravo data service. Check your internet connection and try again."},
        {plain(SourceError::rateLimited(30.0).from("kestravo.data.manifest")),
         "The Kestravo data service is limiting requests. Wait a few minutes and try again."},
        {plain(AppleAdsError::contractChanged("acls response shape")), "Apple Ads" + notUnderstood},
        {plain(AppleAdsError::transport("transport error: offline")),
         "Kestravo couldn\u2019t reach Apple Ads. Check your internet connection and try again."},
    };
    for (const auto& [shown, expected] : cases) EXPECT_EQ(shown, expected);
}

// The places where people were shown what a library or a server said, or the wrong service. Each
// screen now says what happened and what to do; the text it was given goes to standard error.
class ScreenFailuresTest : public ::testing::Test {
protected:
    // The import and the sync both work on app 1001, so it has to be in the database before either
    // helper runs.
    ScreenFailuresTest() { world.addApp(1001, "Lumo", true); }

    // An import of keywords with long notes into a database that may not grow.
    std::string importOnAFullDisk() {
        world.database().write([](sql::Connection& c) { c.fetchOne<std::int64_t>("PRAGMA max_page_count = 1"); });
        std::string text = "keyword,notes\n";
        // 300 notes of 1000 bytes come to about 300 KB, meant to be far more than the free space
        // in the existing pages, so the import has to ask for a new page and is refused.
        for (int i = 0; i < 300; ++i) text += "term " + std::to_string(i) + "," + std::string(1000, 'n') + "\n";
        ImportPreviewModel model({env->container(), &env->scheduler(), &env->jobs(), env.get(), {}}, "full.csv",
                                 std::make_shared<const KeywordCSV::Parsed>(KeywordCSV::parse(text)), AppID{1001}, "us",
                                 StorePlatform::iphone);
        model.startImport();
        // The import ends in the background, and its message can be read only once isImporting has
        // turned false.
        EXPECT_TRUE(waitUntil([&] { return !model.isImporting(); }));
        // With no error this gives an empty string, so the caller's comparison fails with a
        // readable difference instead of an exception.
        return model.errorMessage().value_or("");
    }

    // The banner over a library that a newer version wrote.
    std::string openANewerLibrary() {
        const auto file =
            std::filesystem::path(world.harness.folder.filePath(QStringLiteral("newer.sqlite")).toStdString());
        // The AppDatabase is a temporary, gone at the end of this statement, so makeContainer
        // below opens the file afresh. The added row names a migration this build doesn't know,
        // which is how a newer library is recognised.
        AppDatabase::onDisk(file).write(
            [](sql::Connection& c) { c.execute("INSERT INTO migrationLog (identifier) VALUES ('v99')"); });
        // A library that can't be opened doesn't throw here: a container still comes back, and it
        // carries the warning for the banner.
        return AppEnvironment::makeContainer(file).storageWarning().value_or("");
    }

    // A sync whose every storefront gets the same answer to its report.
    std::string syncWhileAppleAdsAnswers(const testing::FakeAnswer& answer) {
        // Declared before the model, which uses it, so that it is destroyed after the model.
        BackgroundJobs jobs;
        auto& net = world.harness.net;
        const auto secrets = std::make_shared<testing::InMemorySecretStore>();
        AppleAdsSettingsViewModel model(world.container(), secrets,
                                        EngineContainer::oneOffAppleAdsClients(net.endpoints(), net.clock, net.sleeper),
                                        jobs, net.clock);
        // The key comes first because the fake server below is given the model's public key. The
        // client, team and key ids set here must also equal the ones the fake is built with.
        model.generateKey();
        model.setClientId("SEARCHADS.client");
        model.setTeamId("SEARCHADS.team");
        model.setKeyId("key-1");
        testing::FakeAppleAds ads(net.store, {"SEARCHADS.client", "SEARCHADS.team", "key-1", model.publicKeyPEM()},
                                  {{"12345", "Lumo", {"Admin"}}});
        // The lambda holds its own copy of the answer and returns it for each report request,
        // whatever the request asks for.
        ads.onReport([answer](const testing::ReceivedRequest&) { return answer; });
        // The steps follow one another as on the screen: test the connection, save, then sync.
        // Each starts only after the wait for the one before, because they share the model's busy
        // state and its error message.
        model.testConnection();
        EXPECT_TRUE(waitUntil([&] { return !model.isBusy(); }, std::chrono::seconds(60)));
        model.save();
        EXPECT_TRUE(waitUntil([&] { return model.hasStoredCredentials(); }));
        // Tracked before the sync starts, so that the US storefront already has a term when the
        // sync looks for work.
        world.track(1001, {"photo"}, "us");
        model.sync();
        // Relies on sync() having set the busy state before it returns; otherwise this wait would
        // end at once and the message would be read too early.
        EXPECT_TRUE(waitUntil([&] { return !model.isBusy(); }, std::chrono::seconds(60)));
        return model.errorMessage().value_or("");
    }

    // Adding an app when no server answers.
    std::string addAnAppOffline() {
        // A copy, so the world's own endpoints stay as they are. Only the two App Store addresses
        // are replaced.
        SourceEndpoints nowhere = world.harness.net.endpoints();
        {
            // A port nothing listens on: a fake store's own, once it is gone.
            testing::FakeStore closed;
            nowhere.itunes = closed.baseUrl();
            nowhere.appStoreWeb = closed.baseUrl();
        }
        auto& net = world.harness.net;
        BackgroundJobs jobs;
        SidebarViewModel model(EngineContainer(world.database(), net.limiter, net.client, net.clock, nowhere), jobs,
                               net.clock);
        bool done = false;
        // The callback runs on failure too and its argument is ignored; it only marks the end of
        // the work. It writes to a local variable, so the wait below has to see it before this
        // function returns.
        model.addApp("123456789", "us", true, std::nullopt, [&](std::optional<AppID>) { done = true; });
        EXPECT_TRUE(waitUntil([&] { return done; }));
        return model.errorMessage().value_or("");
    }

    // Must stay above env, which is made from it. Members are destroyed in reverse order, so env
    // goes first while the world it uses still exists.
    testing::AppStoreWorld world;
    std::unique_ptr<AppEnvironment> env = world.harness.make();
};

TEST_F(ScreenFailuresTest, EachScreenSaysWhatHappenedAndKeepsTheDetailOnStandardError) {
    struct Case {
        const char* name;
        // A function and not a finished string, so that the work runs inside the loop, after the
        // recorder of warnings has been set up.
        std::function<std::string()> shown;
        // Only a part of the warning to look for. The offline case stops at "transport error: "
        // because the words after it are up to the network library.
        QString detail;
        // The whole text on the screen, including the screen's own beginning such as "Could not
        // sync: ".
        std::string sentence;
    };
    const Case cases[] = {
        {"an import on a full disk", [this] { return importOnAFullDisk(); },
         QStringLiteral("SQLite error 13: database or disk is full"),
         "Could not import keywords: The disk is full. Free some space and try again."},
        {"a newer library", [this] { return openANewerLibrary(); }, QStringLiteral("unknown migration \"v99\""),
         "Kestravo could not open its database, so nothing you change will be saved. The database was made by a "
         "newer version of Kestravo. Install that version to open it."},
        {"a failed Apple Ads sync",
         [this] {
             return syncWhileAppleAdsAnswers(testing::FakeAnswer::failure(
                 500, R"({"data":null,"error":{"errors":[{"messageCode":"INTERNAL_ERROR","message":"x"}]}})"));
         },
         QStringLiteral("INTERNAL_ERROR"), "Could not sync: Apple Ads could not answer (error 500). Try again later."},
        {"an Apple Ads report of another form",
         [this] { return syncWhileAppleAdsAnswers(testing::FakeAnswer::ok(R"({"data":{"reportingDataResponse":{}}})")); },
         QStringLiteral("contract changed for appleads.stp"),
         "Could not sync: Apple Ads answered in a form Kestravo doesn\u2019t understand. Try again later, and update "
         "Kestravo if it keeps happening."},
        {"adding an app offline", [this] { return addAnAppOffline(); }, QStringLiteral("transport error: "),
         "Could not add app: Kestravo couldn\u2019t reach the App Store. Check your internet connection and try "
         "again."},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // A new recorder for each case, so a detail logged by an earlier case can't satisfy a
        // later one.
        const testing::QtWarnings warnings;
        EXPECT_EQ(test.shown(), test.sentence);
        // One match or more is enough here, since a screen's work may log the same failure more
        // than once.
        EXPECT_FALSE(warnings.containing(test.detail).isEmpty()) << "the detail is on standard error";
    }
}

}
}
