/*
 * Rethrows the stored exception to reach its message, since an exception_ptr cannot be read
 * directly.
 */
#include "app/bridge/BackgroundOutcome.hpp"

namespace kestravo {

std::string failureDescription(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
        return "unknown error";
    }
}

}
