/*
 * Turns a caught exception into a sentence for the screen. plainFailure rethrows the pointer to
 * learn the type, and overload resolution then picks the sentence function, which chooses by the
 * error's kind or code. Network errors first get a Service, whose two names are fitted into
 * phrases shared by the App Store, the data service and Apple Ads. failureSentence logs the raw
 * description before it returns the sentence; plainFailure alone logs nothing.
 */
#include "app/format/FailureText.hpp"

#include <QtGlobal>

#include <cerrno>
#include <new>
#include <system_error>

#include "app/bridge/BackgroundOutcome.hpp"
#include "models/KeywordCSV.hpp"
#include "sources/AppleAdsClient.hpp"
#include "sources/SourceError.hpp"
#include "store/sql/DatabaseFailure.hpp"

namespace kestravo {

namespace {

// These texts are shared by the database, system and memory failures, so that the same trouble
// reads the same whichever layer meets it.
const std::string kDiskFull = "The disk is full. Free some space and try again.";
const std::string kDiskError = "The disk could not be read or written. Check the disk and try again.";
const std::string kNoMemory = "There is not enough memory. Close some programs and try again.";

std::string sentence(const sql::DatabaseError& error) {
    using sql::DatabaseFailure;
    // There is no default label: with switch warnings on, a compiler then points out an enumerator
    // that has no sentence yet.
    switch (sql::failureOf(error)) {
        case DatabaseFailure::diskFull: return kDiskFull;
        case DatabaseFailure::readOnly:
            return "Kestravo can\u2019t write to its database file. Check that you may change the file and try again.";
        case DatabaseFailure::damaged:
            return "Kestravo\u2019s database file is damaged or is not a database. Restore it from a backup.";
        case DatabaseFailure::cannotOpen:
            return "Kestravo can\u2019t open its database file. Check that you may read and change the file and its "
                   "folder.";
        case DatabaseFailure::inUse:
            return "Another program is using Kestravo\u2019s database. Close it and try again.";
        case DatabaseFailure::diskError: return kDiskError;
        case DatabaseFailure::outOfMemory: return kNoMemory;
        case DatabaseFailure::newerVersion:
            return "The database was made by a newer version of Kestravo. Install that version to open it.";
        // Leaves the switch for the general sentence, which also serves a value outside the
        // enumeration.
        case DatabaseFailure::other: break;
    }
    return "Kestravo\u2019s database could not do this. Try again, and restart Kestravo if it keeps happening.";
}

// A service as a sentence names it: at its start, and after a verb.
struct Service {
    // The two differ only in the article's capital, as in "The App Store" and "the App Store";
    // Apple Ads has no article.
    std::string subject;
    std::string object;
};

Service serviceNamed(SourceService service) {
    switch (service) {
        case SourceService::appleAds: return {"Apple Ads", "Apple Ads"};
        case SourceService::dataService: return {"The Kestravo data service", "the Kestravo data service"};
        // The App Store is the fallback, so its names stand after the switch.
        case SourceService::appStore: break;
    }
    return {"The App Store", "the App Store"};
}

std::string unreachable(const Service& service) {
    return "Kestravo couldn\u2019t reach " + service.object + ". Check your internet connection and try again.";
}

// No status: the service answered nothing that says why.
std::string couldNotAnswer(const Service& service, std::int64_t status) {
    // Zero and negative numbers count as no status; 503 is written out as "(error 503)".
    if (status <= 0) return service.subject + " could not answer. Try again later.";
    return service.subject + " could not answer (error " + std::to_string(status) + "). Try again later.";
}

std::string limiting(const Service& service) {
    return service.subject + " is limiting requests. Wait a few minutes and try again.";
}

std::string notUnderstood(const Service& service) {
    return service.subject +
           " answered in a form Kestravo doesn\u2019t understand. Try again later, and update Kestravo if it keeps "
           "happening.";
}

std::string sentence(const SourceError& error) {
    using Kind = SourceError::Kind;
    const Service service = serviceNamed(error.service());
    switch (error.kind()) {
        case Kind::transport:
            // Transport failures split here: a service that was not reached points at the user's
            // connection, any other failure of the connection only asks for another try.
            if (error.unreachable()) return unreachable(service);
            return "The connection to " + service.object + " failed. Try again in a moment.";
        case Kind::http: return couldNotAnswer(service, error.status());
        case Kind::rateLimited: return limiting(service);
        // An answer that can't be decoded and one whose form has changed call for the same action,
        // so they share a sentence.
        case Kind::decoding:
        case Kind::contractChanged: return notUnderstood(service);
        case Kind::invalidInput:
            return "Kestravo couldn\u2019t make this request. Check what you entered and try again.";
        case Kind::notFound: return service.subject + " has nothing under that name or number. Check it and try again.";
        case Kind::cancelled: return "It was stopped before it ended. Try again.";
    }
    // Reached only by a kind without a case above, since each case returns.
    return service.subject + " could not be asked. Try again.";
}

std::string sentence(const AppleAdsError& error) {
    using Kind = AppleAdsError::Kind;
    const Service service = serviceNamed(SourceService::appleAds);
    switch (error.kind()) {
        case Kind::auth:
            return "Apple Ads did not accept these credentials. Check the client ID, team ID and key ID, and that "
                   "the public key is the one in Apple Ads.";
        case Kind::access:
            return "Apple Ads gives these credentials no access. Check the API user\u2019s role and ad account in "
                   "Apple Ads.";
        case Kind::api: return couldNotAnswer(service, error.status());
        case Kind::contractChanged: return notUnderstood(service);
        case Kind::notConfigured: return "Apple Ads is not set up yet. Fill in the API details and save them.";
        case Kind::rateLimited: return limiting(service);
        // Unlike a SourceError, transport is not split further here: each such failure reads as
        // Apple Ads being out of reach.
        case Kind::transport: return unreachable(service);
    }
    return "Apple Ads could not be asked. Try again.";
}

std::string sentence(const std::system_error& error) {
    const auto code = error.code();
    // A used-up quota stops writing as a full disk does. std::errc has no name for it, so the raw
    // number is compared with EDQUOT.
    if (code == std::errc::no_space_on_device || code.value() == EDQUOT) return kDiskFull;
    // Comparing with std::errc goes through the error's category, so system codes equivalent to
    // the portable one match too.
    if (code == std::errc::permission_denied || code == std::errc::operation_not_permitted ||
        code == std::errc::read_only_file_system) {
        return "Kestravo isn\u2019t allowed to use that file or folder. Choose another place or check its "
               "permissions.";
    }
    if (code == std::errc::file_too_large) return "The file is too large for that disk. Choose another place.";
    if (code == std::errc::no_such_file_or_directory) return "That folder no longer exists. Choose another place.";
    if (code == std::errc::io_error) return kDiskError;
    return "The system could not finish this. Try again.";
}

}

// The description is an argument for %s and not the format itself, so percent signs in it are
// printed as they are. The temporary string lives until qWarning returns.
void logFailure(const std::exception_ptr& error) { qWarning("Failure: %s", failureDescription(error).c_str()); }

std::string plainFailure(const std::exception_ptr& error) {
    try {
        // The pointer must hold an exception: rethrowing an empty one is undefined. Rethrowing is
        // what lets the handlers below choose by type.
        std::rethrow_exception(error);
    } catch (const sql::DatabaseError& failure) {
        return sentence(failure);
    } catch (const SourceError& failure) {
        return sentence(failure);
    } catch (const AppleAdsError& failure) {
        return sentence(failure);
    } catch (const std::system_error& failure) {
        // std::filesystem::filesystem_error and std::ios_base::failure derive from
        // std::system_error, so file errors thrown as these end here.
        return sentence(failure);
    } catch (const KeywordCSV::ImportError& failure) {
        // The import error brings its own text, which is passed on unchanged.
        return failure.message();
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    } catch (...) {
        // Takes exceptions of any other type, even ones not derived from std::exception, so the
        // rethrown one does not escape.
        return "Something went wrong that Kestravo didn\u2019t expect. Try again, and restart Kestravo if it keeps "
               "happening.";
    }
}

std::string failureSentence(const std::exception_ptr& error) {
    // Logged as well, because the sentence no longer carries the technical cause.
    logFailure(error);
    return plainFailure(error);
}

}
