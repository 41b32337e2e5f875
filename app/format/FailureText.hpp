#pragma once

// What a screen says when work fails: a plain sentence of what happened and what the user can do.
// The raw text of SQLite, libcurl or a server is never shown; it goes to standard error.

#include <exception>
#include <string>

namespace kestravo {

// Writes the failure's own text to standard error, for whoever looks into it.
void logFailure(const std::exception_ptr& error);

// The sentence for the failure, beginning with a capital and ending with a full stop. A failure of
// a network service names the service that failed: the App Store, Apple Ads or the Kestravo data service.
std::string plainFailure(const std::exception_ptr& error);

// What a screen shows after its "Could not …: ": the sentence, with the failure logged.
std::string failureSentence(const std::exception_ptr& error);

}
