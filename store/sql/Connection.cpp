/*
 * Wraps one SQLite handle, reusing compiled statements by their SQL text and tracking which tables
 * are read and changed. Compiling fills a statement's table sets through the authorizer, and
 * stepping passes them on to the recorder or the pending writes. On a writer, the update hook adds
 * changed tables, the commit hook moves them to committed_ for takeCommittedChanges, and a
 * rollback drops them. The handle is opened without SQLite's own lock, so one thread at a time may
 * use it. A Statement points into its connection and has to be destroyed before it.
 */
#include "store/sql/Connection.hpp"

#include <sqlite3.h>

#include <mutex>

#include "models/Task.hpp"
#include "store/sql/DatabaseError.hpp"

namespace kestravo::sql {

// ---- Statement

Statement::Statement(Connection& connection, PreparedStatement& prepared)
    : connection_(&connection), prepared_(&prepared) {
    // Held until the destructor, so a second request for the same SQL gets a compiled copy and
    // does not disturb this one in mid-read.
    prepared_->inUse = true;
}

// prepared_ must take the pointer before transient_ takes ownership, or it would be null. Members
// are initialised in the order the class declares them, so that order matters.
Statement::Statement(Connection& connection, std::unique_ptr<PreparedStatement> transient)
    : connection_(&connection), prepared_(transient.get()), transient_(std::move(transient)) {}

// Clearing prepared_ in the source makes its destructor return at once; otherwise it would reset
// the statement under the new owner.
Statement::Statement(Statement&& other) noexcept
    : connection_(other.connection_),
      prepared_(std::exchange(other.prepared_, nullptr)),
      transient_(std::move(other.transient_)),
      started_(other.started_) {}

Statement::~Statement() {
    if (!prepared_) return;
    // Ends an unfinished read, which would otherwise keep its read transaction open. The bindings
    // go too, as they point at arguments that may soon be gone.
    sqlite3_reset(prepared_->handle);
    sqlite3_clear_bindings(prepared_->handle);
    if (transient_) {
        sqlite3_finalize(transient_->handle);
    } else {
        prepared_->inUse = false;
    }
}

// SQLite treats an unbound parameter as NULL, so a short list would run with wrong values; the
// count check turns that into an error. Positions start at 1: arguments[0] goes to parameter 1.
void Statement::bind(const Arguments& arguments) {
    const int expected = sqlite3_bind_parameter_count(prepared_->handle);
    if (static_cast<int>(arguments.size()) != expected) {
        throw DatabaseError(SQLITE_RANGE,
                            "wrong number of statement arguments: " + std::to_string(arguments.size()) + " given, " +
                                std::to_string(expected) + " expected",
                            prepared_->sql);
    }
    for (std::size_t i = 0; i < arguments.size(); ++i) bindValue(static_cast<int>(i) + 1, arguments[i]);
}

void Statement::bindValue(int position, const DatabaseValue& value) {
    sqlite3_stmt* handle = prepared_->handle;
    // The arguments outlive the execution, so SQLite need not copy them.
    const int rc = std::visit(
        [&](const auto& v) -> int {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) {
                return sqlite3_bind_null(handle, position);
            } else if constexpr (std::is_same_v<V, std::int64_t>) {
                return sqlite3_bind_int64(handle, position, v);
            } else if constexpr (std::is_same_v<V, double>) {
                return sqlite3_bind_double(handle, position, v);
            } else if constexpr (std::is_same_v<V, DatabaseValue::Text>) {
                return sqlite3_bind_text64(handle, position, v.value.data(), v.value.size(), SQLITE_STATIC,
                                           SQLITE_UTF8);
            } else {
                return sqlite3_bind_blob64(handle, position, v.bytes.data(), v.bytes.size(), SQLITE_STATIC);
            }
        },
        value.storage());
    if (rc != SQLITE_OK) connection_->throwError(rc, prepared_->sql);
}

// Returns true while a row is ready and false at the end. Read tables are noted before the first
// step, so a query that finds no rows is recorded as well.
bool Statement::step() {
    if (!started_) {
        started_ = true;
        connection_->statementDidStart(*prepared_);
    }
    const int rc = sqlite3_step(prepared_->handle);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) {
        connection_->statementDidRun(*prepared_);
        return false;
    }
    connection_->throwError(rc, prepared_->sql);
}

// ---- Connection

namespace {

// SQLite counts every allocation behind one mutex for the whole process, which readers running
// at once queue on; nothing here reads those counts. The setting can change only before SQLite
// starts: where something started it already (SQLITE_MISUSE), the counts stay on, which costs
// time and nothing else.
void turnOffMemoryStatistics() {
    static std::once_flag once;
    std::call_once(once, [] { static_cast<void>(sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0)); });
}

} // namespace

// The handle's callbacks receive `this`, so the object must stay at one address. Hooks are set
// before options.prepare runs, so the work it does is already tracked.
Connection::Connection(const std::string& path, const Options& options) : role_(options.role) {
    turnOffMemoryStatistics();
    int flags = SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
    flags |= options.readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    const int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open can still hand back a handle. Its message and code are read before
        // closing, since they belong to it.
        const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        const int code = db_ ? sqlite3_extended_errcode(db_) : rc;
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw DatabaseError(code, message);
    }
    try {
        sqlite3_extended_result_codes(db_, 1);
        // Schema objects of a crafted file must not run with our connection's rights.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_busy_timeout(db_, options.busyTimeoutMilliseconds);
        sqlite3_set_authorizer(db_, &Connection::authorize, this);
        sqlite3_progress_handler(db_, 1000, &Connection::progress, this);
        // A reader has no changes to report and skips these hooks; the authorizer above is needed
        // by both roles to learn the tables read.
        if (role_ == Role::writer) {
            sqlite3_update_hook(db_, &Connection::didUpdate, this);
            sqlite3_commit_hook(db_, &Connection::didCommit, this);
            sqlite3_rollback_hook(db_, &Connection::didRollback, this);
        }
        executeScript("PRAGMA trusted_schema = OFF");
        if (options.prepare) options.prepare(*this);
    } catch (...) {
        cache_.clear();
        sqlite3_close_v2(db_);
        throw;
    }
}

Connection::~Connection() {
    for (auto& [sql, prepared] : cache_) sqlite3_finalize(prepared->handle);
    sqlite3_close_v2(db_);
}

// Runs several statements from one text. It opens no transaction itself, so unless the script
// does, statements before a failing one stay in effect.
void Connection::executeScript(const std::string& sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const std::string text = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        if (rc == SQLITE_INTERRUPT && isCancelled()) throw CancellationError();
        throw DatabaseError(sqlite3_extended_errcode(db_), text, sql);
    }
}

// Reuses the cached statement if it is free. If an outer loop is still stepping "SELECT a", an
// inner request for the same text gets a transient copy, finalized with its Statement.
Statement Connection::statement(std::string_view sql) {
    const auto found = cache_.find(std::string(sql));
    if (found != cache_.end()) {
        if (!found->second->inUse) return Statement(*this, *found->second);
        return Statement(*this, compile(sql, false));
    }
    // Compiled before the cache entry is made, so a failing compile leaves no empty entry to be
    // found next time.
    auto compiled = compile(sql, true);
    auto& slot = cache_[std::string(sql)];
    slot = std::move(compiled);
    return Statement(*this, *slot);
}

// Text and blobs are bound by pointer, so `arguments` has to stay alive until the last step of the
// returned statement; a temporary list would be gone too early.
Statement Connection::prepare(std::string_view sql, const Arguments& arguments) {
    auto use = statement(sql);
    use.bind(arguments);
    return use;
}

std::unique_ptr<PreparedStatement> Connection::compile(std::string_view sql, bool cached) {
    auto prepared = std::make_unique<PreparedStatement>();
    prepared->sql = std::string(sql);
    prepared->cached = cached;
    // While this is set, authorize files the tables it is told about under this statement. It must
    // be cleared before anything else runs.
    compiling_ = prepared.get();
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                                      cached ? SQLITE_PREPARE_PERSISTENT : 0, &prepared->handle, &tail);
    compiling_ = nullptr;
    if (rc != SQLITE_OK) {
        sqlite3_finalize(prepared->handle);
        throwError(rc, prepared->sql);
    }
    if (!prepared->handle) throw DatabaseError(SQLITE_MISUSE, "no statement in the SQL text", prepared->sql);
    // Accepts one statement. "SELECT 1;" leaves nothing and passes, "SELECT 1; SELECT 2" leaves "
    // SELECT 2" and throws, and so does a comment after the semicolon.
    const std::string_view rest = tail ? sql.substr(static_cast<std::size_t>(tail - sql.data())) : std::string_view();
    if (rest.find_first_not_of(" \t\r\n;") != std::string_view::npos) {
        sqlite3_finalize(prepared->handle);
        throw DatabaseError(SQLITE_MISUSE, "more than one statement in the SQL text", prepared->sql);
    }
    const int count = sqlite3_column_count(prepared->handle);
    for (int i = 0; i < count; ++i) prepared->columns.emplace_back(sqlite3_column_name(prepared->handle, i));
    return prepared;
}

// Uses the table set gathered at compile time, so a cached statement is recorded without compiling
// it again.
void Connection::statementDidStart(const PreparedStatement& prepared) {
    if (recording_) recording_->insert(prepared.readTables.begin(), prepared.readTables.end());
}

// SQLite does not call the update hook when a DELETE without WHERE empties a table in one go, so
// delete targets known from compiling are added here. The count leaves out a delete that removed
// nothing.
void Connection::statementDidRun(const PreparedStatement& prepared) {
    if (role_ == Role::writer && !prepared.deletedTables.empty() && sqlite3_changes64(db_) > 0) {
        pendingWrites_.insert(prepared.deletedTables.begin(), prepared.deletedTables.end());
    }
}

// Steps through any rows and ignores them. The count is that of the latest INSERT, UPDATE or
// DELETE, so after another kind of statement it still shows the earlier one.
std::int64_t Connection::execute(std::string_view sql, const Arguments& arguments) {
    auto use = prepare(sql, arguments);
    while (use.step()) {}
    return sqlite3_changes64(db_);
}

std::int64_t Connection::lastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }

std::int64_t Connection::changes() const { return sqlite3_changes64(db_); }

bool Connection::isReadOnly() const { return sqlite3_db_readonly(db_, "main") == 1; }

// Some errors make SQLite roll back by itself; autocommit is then on again and there is nothing
// left to undo. A failure of the ROLLBACK is not reported.
void Connection::rollback() noexcept {
    if (sqlite3_get_autocommit(db_)) return;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

// An empty list still counts as noted: "no keys changed" is not the same as "keys unknown", which
// is how didCommit treats a missing set.
void Connection::noteChangedKeys(const std::vector<std::int64_t>& keys) {
    if (!pendingKeys_) pendingKeys_.emplace();
    pendingKeys_->insert(keys.begin(), keys.end());
}

// Hands the collected changes over and starts afresh, so a change is reported to one caller.
CommittedChanges Connection::takeCommittedChanges() { return std::exchange(committed_, {}); }

void Connection::throwError(int resultCode, const std::string& sql) const {
    // Extended codes keep the primary code in the low byte, hence the mask. An interrupt without a
    // cancelled task is reported as a database error.
    if ((resultCode & 0xff) == SQLITE_INTERRUPT && isCancelled()) throw CancellationError();
    const int code = sqlite3_extended_errcode(db_);
    throw DatabaseError(code != SQLITE_OK ? code : resultCode, sqlite3_errmsg(db_), sql);
}

// Observes and does not restrict: it returns SQLITE_OK on each path. `first` is the table name for
// reads and deletes, and null for some other actions.
int Connection::authorize(void* context, int action, const char* first, const char*, const char*, const char*) {
    auto* self = static_cast<Connection*>(context);
    if (!first) return SQLITE_OK;
    if (PreparedStatement* compiling = self->compiling_) {
        if (action == SQLITE_READ)
            compiling->readTables.emplace(first);
        else if (action == SQLITE_DELETE)
            compiling->deletedTables.emplace(first);
    } else if (action == SQLITE_DELETE && self->role_ == Role::writer) {
        // A script statement (or a statement SQLite prepares again) runs right after this.
        self->pendingWrites_.emplace(first);
    }
    return SQLITE_OK;
}

void Connection::didUpdate(void* context, int, const char*, const char* table, long long) {
    auto& pending = static_cast<Connection*>(context)->pendingWrites_;
    // The hook runs once per changed row; looking up the view first avoids building a string for a
    // table already noted.
    if (pending.find(std::string_view(table)) == pending.end()) pending.emplace(table);
}

int Connection::didCommit(void* context) {
    auto* self = static_cast<Connection*>(context);
    auto& committed = self->committed_;
    if (!self->pendingWrites_.empty()) {
        committed.tables.merge(self->pendingWrites_);
        // Keys last just while both sides have them. If one writing commit noted {3, 5} and the
        // next noted none, the set is dropped, as it would no longer cover the changes. Keys noted
        // without a table write are discarded.
        if (self->pendingKeys_ && committed.keys)
            committed.keys->merge(*self->pendingKeys_);
        else
            committed.keys.reset();
    }
    self->pendingWrites_.clear();
    self->pendingKeys_.reset();
    // Another value would make SQLite turn the commit into a rollback.
    return 0;
}

// Drops pending changes alone; what earlier commits left in committed_ stays.
void Connection::didRollback(void* context) {
    auto* self = static_cast<Connection*>(context);
    self->pendingWrites_.clear();
    self->pendingKeys_.reset();
}

// SQLite calls this about every 1000 steps of its virtual machine. Returning 1 stops the statement
// with SQLITE_INTERRUPT, which throwError turns into CancellationError; with interruptible_ off,
// work continues despite a cancelled task.
int Connection::progress(void* context) {
    return static_cast<Connection*>(context)->interruptible_ && isCancelled() ? 1 : 0;
}

}
