#pragma once

// The database access layer: a file database served by one writer connection (writes one at a
// time, each in BEGIN IMMEDIATE) and up to `maximumReaderCount` reader connections opened on
// demand (each read one BEGIN DEFERRED snapshot), in write-ahead-log mode; or a private
// in-memory database on one connection that runs every access in turn.
//
// Every access is all or nothing: an exception from the body rolls its transaction back.
// Accesses do not nest: a body that opens another access of the same database throws.

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "store/sql/Connection.hpp"
#include "store/sql/DatabaseError.hpp"
#include "store/sql/Observer.hpp"

namespace kestravo::sql {

struct Configuration {
    bool foreignKeysEnabled = true;
    int maximumReaderCount = 5;
    int busyTimeoutMilliseconds = 5000;
    // Reader settings: the row queries sort large results, which by default spill to temporary
    // files; a memory temp store keeps them in memory. A page cache larger than SQLite's own
    // default costs more than it saves: a new reader fills it page by page, and the sorter
    // sizes its buffers after it.
    bool readerTempStoreInMemory = true;
    int readerCacheSizeKiB = 2000;
};

class Database : public std::enable_shared_from_this<Database> {
public:
    // Opens (creating when absent) the file at `path` in write-ahead-log mode. Fails with the
    // DatabaseError of the first connection step that fails; nothing stays open then.
    // `checkFile` runs on the writer before any setting of the file changes: a file it refuses
    // (by throwing) is left byte for byte as it was.
    static std::shared_ptr<Database> openPool(const std::string& path, const Configuration& configuration = {},
                                              const std::function<void(Connection&)>& checkFile = {});
    static std::shared_ptr<Database> openInMemory(const Configuration& configuration = {});

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    template <typename F> auto read(F&& body) -> std::invoke_result_t<F&, Connection&> {
        return collect(body, [this](const Body& erased) { readErased(erased, nullptr); });
    }

    template <typename F> auto write(F&& body) -> std::invoke_result_t<F&, Connection&> {
        return collect(body, [this](const Body& erased) { writeErased(erased, true); });
    }

    // Runs `body` on the writer outside any transaction (the body manages its own), for steps
    // such as PRAGMA foreign_keys that do nothing inside a transaction.
    template <typename F> auto writeWithoutTransaction(F&& body) -> std::invoke_result_t<F&, Connection&> {
        return collect(body, [this](const Body& erased) { writeErased(erased, false); });
    }

    // Runs `fetch` in a read now and again after every committed write that changed a table
    // the previous fetch read, handing each value to `onValue`, in commit order, on a thread of
    // the observation. Commits that arrive while a fetch runs or while the previous value is
    // being handed over are merged into one fetch. A failing fetch ends the observation with
    // `onError`; destroying or cancelling the Observer ends it silently.
    template <typename T> Observer observe(std::function<T(Connection&)> fetch, std::function<void(T)> onValue,
                                           std::function<void(std::exception_ptr)> onError) {
        return observe<T>(
            fetch, [fetch](Connection& connection, const KeySet&) { return fetch(connection); }, std::move(onValue),
            std::move(onError));
    }

    // The same, with `refetch` in place of `fetch` when every commit since the previous fetch
    // named the keys its changes concern (Connection::noteChangedKeys): it reads only what
    // those keys touch. The first fetch, and any after a commit that named no keys, is `fetch`.
    template <typename T>
    Observer observe(std::function<T(Connection&)> fetch, std::function<T(Connection&, const KeySet&)> refetch,
                     std::function<void(T)> onValue, std::function<void(std::exception_ptr)> onError) {
        auto slot = std::make_shared<std::optional<T>>();
        return observeErased(
            [fetch = std::move(fetch), refetch = std::move(refetch), slot](Connection& connection,
                                                                           const KeySet* changedKeys) {
                slot->emplace(changedKeys ? refetch(connection, *changedKeys) : fetch(connection));
            },
            [onValue = std::move(onValue), slot] {
                T value = std::move(**slot);
                slot->reset();
                onValue(std::move(value));
            },
            std::move(onError));
    }

    bool isInMemory() const { return path_.empty(); }

private:
    using Body = std::function<void(Connection&)>;
    // Reads everything when the keys are null, else only what they touch.
    using ObservedFetch = std::function<void(Connection&, const KeySet*)>;
    friend class ObservationLoop;

    Database(std::string path, const Configuration& configuration);

    template <typename F, typename Run> static auto collect(F& body, Run&& run)
        -> std::invoke_result_t<F&, Connection&> {
        using R = std::invoke_result_t<F&, Connection&>;
        if constexpr (std::is_void_v<R>) {
            run(Body([&](Connection& connection) { body(connection); }));
        } else {
            std::optional<R> result;
            run(Body([&](Connection& connection) { result.emplace(body(connection)); }));
            return std::move(*result);
        }
    }

    void readErased(const Body& body, TableSet* recording);
    void writeErased(const Body& body, bool transaction);
    Observer observeErased(ObservedFetch fetch, std::function<void()> deliver,
                           std::function<void(std::exception_ptr)> onError);

    std::unique_ptr<Connection> openReader();
    std::unique_ptr<Connection> takeReader();
    void returnReader(std::unique_ptr<Connection> reader);
    void didCommit(const CommittedChanges& changes);

    std::string path_;
    Configuration configuration_;

    std::mutex writerMutex_;
    std::unique_ptr<Connection> writer_;

    std::mutex readersMutex_;
    std::condition_variable_any readerReturned_;
    std::vector<std::unique_ptr<Connection>> idleReaders_;
    int readerCount_ = 0;

    std::mutex observationsMutex_;
    std::vector<std::weak_ptr<class ObservationLoop>> observations_;
};

}
