/*
 * Runs reads and writes on SQLite connections. Each access registers itself for its thread,
 * borrows a connection and runs the body. Reads of a file draw on a pool guarded by readersMutex_,
 * while writes, and reads of an in-memory database, take turns on the one writer under
 * writerMutex_. When a write ends, the changes its connection collected go to the live
 * observations, which are held weakly.
 */
#include "store/sql/Database.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <mutex>

#include "models/Task.hpp"
#include "store/sql/ObservationLoop.hpp"

namespace kestravo::sql {
namespace {

// Databases with an access running on this thread; a nested access would wait for itself.
thread_local std::vector<const Database*> activeAccesses;

// Entries are per database, so a thread may nest accesses to two different ones. A repeated one
// throws before it is added; the destructor then does not run, and the outer access keeps its
// entry.
class AccessGuard {
public:
    explicit AccessGuard(const Database* database) : database_(database) {
        if (std::find(activeAccesses.begin(), activeAccesses.end(), database) != activeAccesses.end()) {
            throw DatabaseError(SQLITE_MISUSE, "Database accesses are not reentrant");
        }
        activeAccesses.push_back(database);
    }
    ~AccessGuard() { activeAccesses.erase(std::find(activeAccesses.begin(), activeAccesses.end(), database_)); }
    AccessGuard(const AccessGuard&) = delete;
    AccessGuard& operator=(const AccessGuard&) = delete;

private:
    const Database* database_;
};

// Runs `body` in a transaction that commits when it returns and rolls back when it throws.
void transaction(Connection& connection, bool immediate, const std::function<void(Connection&)>& body) {
    // Begins outside the try, as a failed BEGIN leaves nothing to roll back. COMMIT is inside, so
    // a failed commit is rolled back too.
    connection.begin(immediate);
    try {
        body(connection);
        connection.commit();
    } catch (...) {
        connection.rollback();
        throw;
    }
}

Connection::Options options(const Configuration& configuration, Connection::Role role) {
    Connection::Options result;
    result.role = role;
    result.readOnly = role == Connection::Role::reader;
    result.busyTimeoutMilliseconds = configuration.busyTimeoutMilliseconds;
    result.prepare = [configuration, role](Connection& connection) {
        connection.executeScript(configuration.foreignKeysEnabled ? "PRAGMA foreign_keys = ON"
                                                                  : "PRAGMA foreign_keys = OFF");
        if (role == Connection::Role::reader) {
            if (configuration.readerTempStoreInMemory) connection.executeScript("PRAGMA temp_store = MEMORY");
            // A negative cache_size counts KiB and a positive one pages, so 2000 is sent as -2000.
            connection.executeScript("PRAGMA cache_size = -" + std::to_string(configuration.readerCacheSizeKiB));
        }
    };
    return result;
}

// Changing the journal mode needs the file to itself, and SQLite reports a busy file at once
// instead of waiting, so another instance opening the same file would make the open fail.
std::optional<std::string> switchToWriteAheadLog(Connection& writer, int busyTimeoutMilliseconds) {
    int waited = 0;
    // Pauses run 1, 2, 4, 8, 16, 32, then 50 ms each. The budget is checked before a pause, so the
    // total can pass the timeout by about one pause.
    for (int pause = 1;; pause = std::min(pause * 2, 50)) {
        try {
            return writer.fetchOne<std::string>("PRAGMA journal_mode = WAL");
        } catch (const DatabaseError& error) {
            if (error.code() != SQLITE_BUSY || waited >= busyTimeoutMilliseconds) throw;
        }
        checkCancellation();
        waited += sqlite3_sleep(pause);
    }
}

} // namespace

Database::Database(std::string path, const Configuration& configuration)
    : path_(std::move(path)), configuration_(configuration) {}

Database::~Database() = default;

std::shared_ptr<Database> Database::openPool(const std::string& path, const Configuration& configuration,
                                             const std::function<void(Connection&)>& checkFile) {
    std::shared_ptr<Database> database(new Database(path, configuration));
    auto writer = std::make_unique<Connection>(path, options(configuration, Connection::Role::writer));
    if (writer->isReadOnly()) throw DatabaseError(SQLITE_READONLY, "attempt to write a readonly database");
    if (checkFile) checkFile(*writer);
    const auto mode = switchToWriteAheadLog(*writer, configuration.busyTimeoutMilliseconds);
    if (mode != "wal")
        throw DatabaseError(SQLITE_ERROR,
                            "could not activate WAL mode (journal mode " + mode.value_or("unknown") + ")");
    writer->executeScript("PRAGMA synchronous = NORMAL");
    database->writer_ = std::move(writer);
    return database;
}

std::shared_ptr<Database> Database::openInMemory(const Configuration& configuration) {
    // The empty path is what isInMemory() tests, and it sends reads to the writer.
    std::shared_ptr<Database> database(new Database({}, configuration));
    database->writer_ = std::make_unique<Connection>(":memory:", options(configuration, Connection::Role::writer));
    return database;
}

std::unique_ptr<Connection> Database::openReader() {
    return std::make_unique<Connection>(path_, options(configuration_, Connection::Role::reader));
}

std::unique_ptr<Connection> Database::takeReader() {
    std::unique_lock lock(readersMutex_);
    const auto token = currentStopToken();
    readerReturned_.wait(lock, token,
                         [&] { return !idleReaders_.empty() || readerCount_ < configuration_.maximumReaderCount; });
    // A stop request ends the wait even with no reader free, so without this check the count could
    // pass the maximum.
    checkCancellation();
    if (!idleReaders_.empty()) {
        auto reader = std::move(idleReaders_.back());
        idleReaders_.pop_back();
        return reader;
    }
    // Claims the place before unlocking: with a maximum of 5 and 4 open, a second thread then
    // waits instead of opening a sixth. Opening itself runs unlocked, so others can still return
    // readers.
    ++readerCount_;
    lock.unlock();
    try {
        return openReader();
    } catch (...) {
        lock.lock();
        --readerCount_;
        readerReturned_.notify_one();
        throw;
    }
}

void Database::returnReader(std::unique_ptr<Connection> reader) {
    std::lock_guard lock(readersMutex_);
    // readerCount_ stays as it is, because it counts idle readers as well as borrowed ones.
    idleReaders_.push_back(std::move(reader));
    readerReturned_.notify_one();
}

void Database::readErased(const Body& body, TableSet* recording) {
    AccessGuard guard(this);
    auto run = [&](Connection& connection) {
        connection.startRecordingReads(recording);
        connection.setInterruptible(true);
        try {
            transaction(connection, false, body);
        } catch (...) {
            // The connection outlives this read, so the pointer to the caller's table set must not
            // stay behind for the next borrower.
            connection.stopRecordingReads();
            connection.setInterruptible(false);
            throw;
        }
        connection.stopRecordingReads();
        connection.setInterruptible(false);
    };
    if (isInMemory()) {
        std::lock_guard lock(writerMutex_);
        run(*writer_);
        return;
    }
    auto reader = takeReader();
    try {
        run(*reader);
    } catch (...) {
        returnReader(std::move(reader));
        throw;
    }
    returnReader(std::move(reader));
}

void Database::writeErased(const Body& body, bool inTransaction) {
    AccessGuard guard(this);
    CommittedChanges committed;
    {
        std::lock_guard lock(writerMutex_);
        try {
            if (inTransaction)
                transaction(*writer_, true, body);
            else
                body(*writer_);
        } catch (...) {
            // A body that manages its own transactions may have committed some before it threw,
            // and observers must still hear of those. The rollback then ends whatever it left
            // open.
            committed = writer_->takeCommittedChanges();
            writer_->rollback();
            if (!committed.empty()) didCommit(committed);
            throw;
        }
        committed = writer_->takeCommittedChanges();
    }
    // Observers are told after writerMutex_ is released, so other writers need not wait for them.
    if (!committed.empty()) didCommit(committed);
}

void Database::didCommit(const CommittedChanges& changes) {
    // Strong references keep the loops alive once the lock is dropped, so they can be called
    // without holding it.
    std::vector<std::shared_ptr<ObservationLoop>> live;
    {
        std::lock_guard lock(observationsMutex_);
        std::erase_if(observations_, [](const auto& weak) { return weak.expired(); });
        for (const auto& weak : observations_) {
            if (auto loop = weak.lock()) live.push_back(std::move(loop));
        }
    }
    for (const auto& loop : live) loop->databaseDidCommit(changes);
}

Observer Database::observeErased(ObservedFetch fetch, std::function<void()> deliver,
                                 std::function<void(std::exception_ptr)> onError) {
    auto loop =
        std::make_shared<ObservationLoop>(shared_from_this(), std::move(fetch), std::move(deliver), std::move(onError));
    {
        // Registered before it starts, so a commit during its first fetch still reaches it.
        std::lock_guard lock(observationsMutex_);
        observations_.push_back(loop);
    }
    loop->start();
    return Observer(loop);
}

}
