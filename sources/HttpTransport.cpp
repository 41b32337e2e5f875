/*
 * Builds the readable text of an error about exceeded bounds from the bounds it is given.
 */
#include "sources/HttpTransport.hpp"

#include <charconv>

namespace kestravo {
namespace {

std::string describe(AnswerBoundError::Reason reason, const AnswerBounds& bounds) {
    if (reason == AnswerBoundError::Reason::tooLarge)
        return "answer too large (more than " + std::to_string(bounds.maxBodyBytes) + " bytes)";
    char seconds[32];
    // std::to_chars writes the shortest exact form, so 300.0 reads "300" and not "300.000000" as
    // std::to_string would give.
    const auto end = std::to_chars(seconds, seconds + sizeof seconds, bounds.deadline).ptr;
    return "no complete answer within " + std::string(seconds, end) + " s";
}

} // namespace

AnswerBoundError::AnswerBoundError(Reason reason, const AnswerBounds& bounds)
    : TransportError(describe(reason, bounds)), reason_(reason) {}

}
