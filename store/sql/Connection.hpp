#pragma once

// One SQLite connection with a cache of prepared statements. Each connection is used by one
// thread at a time; the Database hands connections out.
//
// While preparing, an authorizer notes which tables a statement reads and from which it
// deletes, so that an observation can learn the tables its fetch reads, and a writer can learn
// the tables a DELETE without WHERE empties (SQLite skips the update hook for it).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store/sql/DatabaseValue.hpp"
#include "store/sql/Row.hpp"

struct sqlite3;

namespace kestravo::sql {

using TableSet = std::set<std::string, std::less<>>;
// Keys that changes concern, as the writing code names them (in this database, keyword ids).
using KeySet = std::set<std::int64_t>;

// What committed transactions changed: the tables, and the keys every change concerned when
// each transaction named them (none when one did not: its changes may concern anything).
struct CommittedChanges {
    TableSet tables;
    std::optional<KeySet> keys = KeySet{};

    bool empty() const { return tables.empty(); }
};

class Connection;

struct PreparedStatement {
    sqlite3_stmt* handle = nullptr;
    std::string sql;
    std::vector<std::string> columns;
    TableSet readTables;
    TableSet deletedTables;
    bool inUse = false;
    bool cached = false;
};

// A prepared statement borrowed for one execution; reset and unbound when it goes away.
class Statement {
public:
    Statement(Connection& connection, PreparedStatement& prepared);
    Statement(Connection& connection, std::unique_ptr<PreparedStatement> transient);
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;
    ~Statement();

    // SQLite reads the bound text and bytes in place while the statement runs, so the
    // arguments must outlive it; a temporary would leave them dangling.
    void bind(const Arguments& arguments);
    void bind(const Arguments&& arguments) = delete;
    // Advances to the next row; false when the statement is done.
    bool step();
    Row row() const { return Row(prepared_->handle, prepared_->columns); }
    const std::vector<std::string>& columns() const { return prepared_->columns; }

private:
    void bindValue(int position, const DatabaseValue& value);

    Connection* connection_;
    PreparedStatement* prepared_;
    std::unique_ptr<PreparedStatement> transient_;
    bool started_ = false;
};

class Connection {
public:
    enum class Role { writer, reader };

    struct Options {
        Role role = Role::writer;
        bool readOnly = false;
        int busyTimeoutMilliseconds = 5000;
        // Run on the connection right after it opens, before anything else uses it.
        std::function<void(Connection&)> prepare;
    };

    Connection(const std::string& path, const Options& options);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs one or more statements without arguments and without caching them.
    void executeScript(const std::string& sql);

    Statement statement(std::string_view sql);
    // Runs a statement to its end; returns the number of rows it changed.
    std::int64_t execute(std::string_view sql, const Arguments& arguments = {});
    // The first column of the first row, none when there is no row or it is NULL.
    template <typename T> std::optional<T> fetchOne(std::string_view sql, const Arguments& arguments = {}) {
        auto use = prepare(sql, arguments);
        if (!use.step()) return std::nullopt;
        return use.row().template at<std::optional<T>>(0);
    }
    // The first column of every row.
    template <typename T> std::vector<T> fetchColumn(std::string_view sql, const Arguments& arguments = {}) {
        std::vector<T> values;
        forEachRow(sql, arguments, [&](const Row& row) { values.push_back(row.template at<T>(0)); });
        return values;
    }
    template <typename F> void forEachRow(std::string_view sql, const Arguments& arguments, F&& body) {
        auto use = prepare(sql, arguments);
        while (use.step()) body(use.row());
    }

    std::int64_t lastInsertRowId() const;
    std::int64_t changes() const;
    bool isReadOnly() const;
    sqlite3* handle() const { return db_; }

    // Transactions are the Database's business; these run the plain statements.
    void begin(bool immediate) { executeScript(immediate ? "BEGIN IMMEDIATE" : "BEGIN DEFERRED"); }
    void commit() { executeScript("COMMIT"); }
    // Rolls back an open transaction, ignoring a transaction SQLite already rolled back.
    void rollback() noexcept;

    // Tables read by the statements executed while recording.
    void startRecordingReads(TableSet* tables) { recording_ = tables; }
    void stopRecordingReads() { recording_ = nullptr; }
    // Says that every row the open transaction changes concerns one of these keys, so that an
    // observation can re-read only what they touch. A transaction that changes rows without
    // saying so counts as a change of anything.
    void noteChangedKeys(const std::vector<std::int64_t>& keys);
    // What transactions committed since the last call changed.
    CommittedChanges takeCommittedChanges();
    // While set, a long statement stops when the current task is cancelled.
    void setInterruptible(bool interruptible) { interruptible_ = interruptible; }

    [[noreturn]] void throwError(int resultCode, const std::string& sql) const;

private:
    friend class Statement;

    Statement prepare(std::string_view sql, const Arguments& arguments);
    std::unique_ptr<PreparedStatement> compile(std::string_view sql, bool cached);
    void statementDidRun(const PreparedStatement& prepared);
    void statementDidStart(const PreparedStatement& prepared);

    static int authorize(void* context, int action, const char* first, const char* second, const char*, const char*);
    static void didUpdate(void* context, int, const char*, const char* table, long long);
    static int didCommit(void* context);
    static void didRollback(void* context);
    static int progress(void* context);

    sqlite3* db_ = nullptr;
    Role role_;
    std::unordered_map<std::string, std::unique_ptr<PreparedStatement>> cache_;
    PreparedStatement* compiling_ = nullptr;
    TableSet* recording_ = nullptr;
    TableSet pendingWrites_;
    std::optional<KeySet> pendingKeys_;
    CommittedChanges committed_;
    bool interruptible_ = false;
};

}
