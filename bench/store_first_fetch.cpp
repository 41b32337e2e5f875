// The keyword table's first fetch in a fresh process, as the application makes it on start-up:
// open the database file, then read the rows of one app and market once. Timed as a whole
// process beside the sqlite3 shell running the same statement (see store_bench).
//
//   store_first_fetch FILE APP_ID MARKET

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "store/TrackingRepository.hpp"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FILE APP_ID MARKET\n", argv[0]);
        return 2;
    }
    try {
        const kestravo::TrackingRepository tracking(kestravo::AppDatabase::onDisk(argv[1]));
        const auto rows = tracking.trackedRows(kestravo::AppID{std::atoll(argv[2])}, argv[3]);
        std::printf("%zu rows\n", rows.size());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
