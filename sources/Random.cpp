/*
 * Supplies random 64-bit draws as a copyable function and maps a draw to a fraction. Copies of one
 * source share its engine and lock, so they take turns on a single sequence.
 */
#include "sources/Random.hpp"

#include <memory>
#include <mutex>
#include <random>

namespace kestravo {

RandomSource systemRandom() {
    struct Shared {
        std::mutex mutex;
        std::mt19937_64 engine{std::random_device{}()};
    };
    auto shared = std::make_shared<Shared>();
    return [shared] {
        std::lock_guard lock(shared->mutex);
        return shared->engine();
    };
}

// A double holds 53 bits exactly, so no draw rounds up to 1; a draw of 2^63 gives 0.5.
double unitInterval(std::uint64_t draw) { return static_cast<double>(draw >> 11) / 9007199254740992.0; }

}
