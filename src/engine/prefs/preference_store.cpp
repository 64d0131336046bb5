#include "engine/prefs/preference_store.h"

#include "engine/base/log.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <utility>

namespace engine {
namespace {

// Bumped when the table layout changes; a file with another version is not ours to read.
constexpr int kSchemaVersion = 1;

constexpr const char* kCreateTable =
    "CREATE TABLE prefs("
    "key TEXT PRIMARY KEY NOT NULL, "
    "type INTEGER NOT NULL CHECK(type IN (0, 1, 2)), "
    "value NOT NULL) WITHOUT ROWID";

bool is_damage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// The disk takes no more writes (it filled up, or the medium turned read-only) while the
// file itself is sound and still reads.
bool refused_by_disk(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_FULL || primary == SQLITE_READONLY;
}

// Sqlite reads a null pointer as SQL NULL, which an empty std::string_view may carry.
const char* text_ptr(std::string_view s) { return s.data() != nullptr ? s.data() : ""; }

void bind_text(sqlite3_stmt* s, int index, std::string_view text) {
    sqlite3_bind_text(s, index, text_ptr(text), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Runs sql and collects column 0 of every row as text. Returns the sqlite result code
// (SQLITE_OK on success) and leaves the error text in err.
int query_column(sqlite3* db, const char* sql, std::vector<std::string>& rows, std::string& err) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            rows.emplace_back(t != nullptr ? t : "");
        }
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) err = sqlite3_errmsg(db);
    sqlite3_finalize(s);
    return rc;
}

int exec(sqlite3* db, const char* sql, std::string& err) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) err = sqlite3_errmsg(db);
    return rc;
}

std::filesystem::path with_suffix(const std::filesystem::path& p, std::string_view suffix) {
    std::filesystem::path out = p;
    out += std::string(suffix);
    return out;
}

// Sqlite keeps uncommitted or uncheckpointed pages next to the main file; they belong to
// the damaged file and must not be replayed into the fresh one.
constexpr std::string_view kCompanions[] = {"-wal", "-shm", "-journal"};

// Moves path (and its companions) to "<path>.damaged-<n>" with the first free n.
// Returns the new path, or an empty path with err set when the move failed.
std::filesystem::path move_aside(const std::filesystem::path& path, std::string& err) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path aside;
    for (int n = 1;; ++n) {
        aside = with_suffix(path, ".damaged-" + std::to_string(n));
        bool taken = fs::exists(aside, ec);
        for (std::string_view c : kCompanions) taken = taken || fs::exists(with_suffix(aside, c), ec);
        if (!taken) break;
    }
    fs::rename(path, aside, ec);
    if (ec) {
        err = ec.message();
        return {};
    }
    for (std::string_view c : kCompanions) {
        const fs::path from = with_suffix(path, c);
        if (fs::exists(from, ec)) fs::rename(from, with_suffix(aside, c), ec);
    }
    return aside;
}

std::string_view stored_name(int type) {
    switch (type) {
        case 0: return "int";
        case 1: return "float";
        case 2: return "string";
        default: return "unknown type";
    }
}

// Turns the current row's (type, value) columns into a Value; false for a row whose
// storage does not match its declared type (only a foreign writer can produce one).
bool read_value(sqlite3_stmt* s, int type_col, PreferenceStore::Value& out) {
    const int type = sqlite3_column_int(s, type_col);
    const int storage = sqlite3_column_type(s, type_col + 1);
    switch (type) {
        case 0: {
            if (storage != SQLITE_INTEGER) return false;
            const sqlite3_int64 v = sqlite3_column_int64(s, type_col + 1);
            if (v < std::numeric_limits<std::int32_t>::min() ||
                v > std::numeric_limits<std::int32_t>::max())
                return false;
            out = static_cast<std::int32_t>(v);
            return true;
        }
        case 1: {
            if (storage != SQLITE_FLOAT) return false;
            const double v = sqlite3_column_double(s, type_col + 1);
            if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max()) return false;
            out = static_cast<float>(v);
            return true;
        }
        case 2: {
            if (storage != SQLITE_TEXT) return false;
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, type_col + 1));
            out = std::string(t != nullptr ? t : "",
                              static_cast<std::size_t>(sqlite3_column_bytes(s, type_col + 1)));
            return true;
        }
        default: return false;
    }
}

}  // namespace

std::string PreferenceStore::Entry::value_text() const {
    if (const auto* i = std::get_if<std::int32_t>(&value)) return std::to_string(*i);
    if (const auto* f = std::get_if<float>(&value)) {
        char buf[32];
        const auto res = std::to_chars(buf, buf + sizeof buf, *f);
        return std::string(buf, res.ptr);
    }
    return std::get<std::string>(value);
}

std::string_view PreferenceStore::type_name(Type type) {
    return stored_name(static_cast<int>(type));
}

PreferenceStore::PreferenceStore(const std::filesystem::path& path)
    : PreferenceStore(path, Options{}) {}

PreferenceStore::PreferenceStore(const std::filesystem::path& path, Options options)
    : options_(options) {
    open_file(path);
}

PreferenceStore PreferenceStore::in_memory() {
    PreferenceStore store;
    store.open_memory();
    return store;
}

PreferenceStore PreferenceStore::unsaved_in_memory() {
    PreferenceStore store;
    store.open_memory();
    store.unsaved_ = true;
    return store;
}

void PreferenceStore::when_unsaved(std::function<void()> tell) {
    tell_unsaved_ = std::move(tell);
    if (unsaved_ && tell_unsaved_) std::exchange(tell_unsaved_, nullptr)();
}

void PreferenceStore::became_unsaved() {
    if (unsaved_) return;
    unsaved_ = true;
    if (tell_unsaved_) std::exchange(tell_unsaved_, nullptr)();
}

PreferenceStore::~PreferenceStore() { close(); }

PreferenceStore::PreferenceStore(PreferenceStore&& other) noexcept
    : options_(other.options_),
      path_(std::move(other.path_)),
      db_(std::exchange(other.db_, nullptr)),
      st_(std::exchange(other.st_, Statements{})),
      warned_(std::move(other.warned_)),
      noticed_(std::move(other.noticed_)),
      unsaved_(other.unsaved_),
      tell_unsaved_(std::move(other.tell_unsaved_)) {
    other.path_.clear();
}

PreferenceStore& PreferenceStore::operator=(PreferenceStore&& other) noexcept {
    if (this != &other) {
        close();
        options_ = other.options_;
        path_ = std::move(other.path_);
        other.path_.clear();
        db_ = std::exchange(other.db_, nullptr);
        st_ = std::exchange(other.st_, Statements{});
        warned_ = std::move(other.warned_);
        noticed_ = std::move(other.noticed_);
        unsaved_ = other.unsaved_;
        tell_unsaved_ = std::move(other.tell_unsaved_);
    }
    return *this;
}

// ---- opening -------------------------------------------------------------------------

void PreferenceStore::open_file(const std::filesystem::path& path) {
    path_ = path;
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);

    // Second round only after a damaged file was moved aside; a fresh file that still
    // fails is a disk problem, not damage.
    for (int round = 0; round < 2; ++round) {
        std::string reason;
        OpenResult result = OpenResult::Failed;
        const int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                       nullptr);
        if (rc == SQLITE_OK) {
            result = setup(reason);
        } else {
            reason = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        }
        if (result == OpenResult::Ok) {
            // Sqlite quietly opens a file it may not write (left behind by a run under
            // another user) read-only, and every write would then fail.
            if (sqlite3_db_readonly(db_, "main") != 1) return;
            continue_in_memory(path.string() + " is read-only");
            return;
        }

        if (result == OpenResult::Damaged && round == 0) {
            // Keep the damaged file's WAL as it is: a checkpoint on close would rewrite it.
            if (db_ != nullptr)
                sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, static_cast<int*>(nullptr));
            close();
            std::string err;
            const std::filesystem::path aside = move_aside(path, err);
            if (aside.empty()) {
                log::error("prefs: {} is damaged ({}) and could not be moved aside ({}); "
                           "settings will not be saved this run",
                           path.string(), reason, err);
                break;
            }
            log::error("prefs: {} is damaged ({}); moved it to {} and started an empty store",
                       path.string(), reason, aside.string());
            continue;
        }
        close();
        // A folder that cannot be written (read-only medium, full disk, another user's
        // folder) still holds the player's progress: read it, and play on with it in memory.
        if (open_read_only(path)) {
            continue_in_memory(path.string() + " cannot be opened for writing (" + reason + ")");
            return;
        }
        log::error("prefs: cannot open {} ({}); settings will not be saved this run",
                   path.string(), reason);
        break;
    }
    close();
    open_memory();
    became_unsaved();
}

bool PreferenceStore::open_read_only(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    // "immutable" reads the file without the lock files a read-only folder cannot hold.
    const std::string uri = "file:" + path.string() + "?immutable=1";
    if (sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        char* err = nullptr;
        if (sqlite3_exec(db_, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, &err) == SQLITE_OK) return true;
        sqlite3_free(err);
    }
    close();
    return false;
}

void PreferenceStore::open_memory() {
    path_.clear();
    std::string reason;
    if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK ||
        setup(reason) != OpenResult::Ok) {
        log::error("prefs: cannot create a memory store ({})",
                   db_ != nullptr ? sqlite3_errmsg(db_) : reason);
        close();
    }
}

PreferenceStore::OpenResult PreferenceStore::setup(std::string& reason) {
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, options_.busy_timeout_ms);
    const bool on_disk = !path_.empty();
    auto fail = [&](int rc) { return is_damage(rc) ? OpenResult::Damaged : OpenResult::Failed; };

    // The first read of the file: a non-sqlite file fails here.
    std::vector<std::string> objects;
    int rc = query_column(db_, "SELECT type || ' ' || name FROM sqlite_schema "
                               "WHERE name NOT LIKE 'sqlite!_%' ESCAPE '!'",
                          objects, reason);
    if (rc != SQLITE_OK) return fail(rc);

    if (on_disk) {
        std::vector<std::string> check;
        rc = query_column(db_, "PRAGMA quick_check(1)", check, reason);
        if (rc != SQLITE_OK) return fail(rc);
        if (check.size() != 1 || check[0] != "ok") {
            reason = check.empty() ? "integrity check gave no answer" : check[0];
            std::replace(reason.begin(), reason.end(), '\n', ' ');
            return OpenResult::Damaged;
        }
    }

    if (objects.empty()) {
        // New (or zero-length) file.
        if ((rc = exec(db_, kCreateTable, reason)) != SQLITE_OK) return fail(rc);
        const std::string version = "PRAGMA user_version = " + std::to_string(kSchemaVersion);
        if ((rc = exec(db_, version.c_str(), reason)) != SQLITE_OK) return fail(rc);
    } else {
        std::vector<std::string> version, columns;
        rc = query_column(db_, "PRAGMA user_version", version, reason);
        if (rc != SQLITE_OK) return fail(rc);
        rc = query_column(db_, "SELECT name || ':' || pk FROM pragma_table_info('prefs') ORDER BY cid",
                          columns, reason);
        if (rc != SQLITE_OK) return fail(rc);
        const bool ours = objects.size() == 1 && objects[0] == "table prefs" &&
                          version.size() == 1 && version[0] == std::to_string(kSchemaVersion) &&
                          columns == std::vector<std::string>{"key:1", "type:0", "value:0"};
        if (!ours) {
            reason = "not a preference store: unexpected tables or version";
            return OpenResult::Damaged;
        }
    }

    if (on_disk) {
        // WAL: a commit is one append, and a killed process never leaves the file half
        // written. Without WAL (some file systems lack shared memory) fall back to a full
        // sync rollback journal.
        std::vector<std::string> mode;
        rc = query_column(db_, "PRAGMA journal_mode = WAL", mode, reason);
        if (rc != SQLITE_OK) return fail(rc);
        const bool wal = mode.size() == 1 && mode[0] == "wal";
        const char* sync = (wal && !options_.sync_every_write) ? "PRAGMA synchronous = NORMAL"
                                                               : "PRAGMA synchronous = FULL";
        if ((rc = exec(db_, sync, reason)) != SQLITE_OK) return fail(rc);
    }
    return prepare_all(reason) ? OpenResult::Ok : OpenResult::Failed;
}

bool PreferenceStore::prepare_all(std::string& reason) {
    const std::pair<sqlite3_stmt**, const char*> sql[] = {
        {&st_.get, "SELECT type, value FROM prefs WHERE key = ?1"},
        // Rewriting an unchanged value is skipped, so per-frame writes of a steady
        // setting cost no disk traffic.
        {&st_.put,
         "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
         "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value "
         "WHERE prefs.type IS NOT excluded.type OR prefs.value IS NOT excluded.value"},
        {&st_.has, "SELECT 1 FROM prefs WHERE key = ?1"},
        {&st_.remove, "DELETE FROM prefs WHERE key = ?1"},
        {&st_.clear, "DELETE FROM prefs"},
        {&st_.list, "SELECT key, type, value FROM prefs ORDER BY key"},
    };
    for (const auto& [stmt, text] : sql) {
        if (sqlite3_prepare_v3(db_, text, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) != SQLITE_OK) {
            reason = sqlite3_errmsg(db_);
            return false;
        }
    }
    return true;
}

void PreferenceStore::close() {
    for (sqlite3_stmt** s : {&st_.get, &st_.put, &st_.has, &st_.remove, &st_.clear, &st_.list}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = nullptr;
}

// Copies the open file into a memory store and plays on with that: what the file held is
// still read, and this run's writes last until the process ends.
void PreferenceStore::continue_in_memory(const std::string& why) {
    sqlite3* mem = nullptr;
    std::string reason;
    bool copied = sqlite3_open_v2(":memory:", &mem, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    if (copied) {
        sqlite3_backup* b = sqlite3_backup_init(mem, "main", db_, "main");
        copied = b != nullptr && sqlite3_backup_step(b, -1) == SQLITE_DONE;
        if (sqlite3_backup_finish(b) != SQLITE_OK) copied = false;
        if (!copied) reason = sqlite3_errmsg(mem);
    } else {
        reason = mem != nullptr ? sqlite3_errmsg(mem) : "out of memory";
    }
    close();
    path_.clear();
    if (copied) {
        db_ = mem;
        if (setup(reason) == OpenResult::Ok) {
            log::error("prefs: {}; playing on with its values in memory, changes will not be saved this run", why);
            became_unsaved();
            return;
        }
        close();
    } else if (mem != nullptr) {
        sqlite3_close_v2(mem);
    }
    log::error("prefs: {} and could not be copied ({}); settings will not be saved this run", why, reason);
    open_memory();
    became_unsaved();
}

// A file damaged while running (another program wrote to it, a failing disk): keep what is
// there for inspection and carry on with a fresh store.
void PreferenceStore::recover(const std::string& reason) {
    if (path_.empty()) {
        log::error("prefs: memory store failed ({})", reason);
        return;
    }
    const std::filesystem::path path = path_;
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, static_cast<int*>(nullptr));
    close();
    std::string err;
    const std::filesystem::path aside = move_aside(path, err);
    if (aside.empty()) {
        log::error("prefs: {} became damaged ({}) and could not be moved aside ({}); "
                   "settings will not be saved this run",
                   path.string(), reason, err);
        open_memory();
        became_unsaved();
        return;
    }
    log::error("prefs: {} became damaged ({}); moved it to {} and started an empty store",
               path.string(), reason, aside.string());
    open_file(path);
}

bool PreferenceStore::finish(sqlite3_stmt* s, int rc, const char* what) {
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
        // Resetting at once releases the read lock, so an idle statement never holds up a
        // writer in another process.
        sqlite3_reset(s);
        return true;
    }
    const std::string message = sqlite3_errmsg(db_);
    sqlite3_reset(s);
    if (is_damage(rc)) {
        recover(std::string(what) + ": " + message);  // finalizes s
    } else if (!path_.empty() && refused_by_disk(rc)) {
        // Said once: from here on the run plays on in memory, and the caller's step is done
        // again there, so what the player just earned is kept for the session.
        continue_in_memory(path_.string() + " takes no more writes (" + message + ")");  // finalizes s
        retry_in_memory_ = true;
    } else {
        log::error("prefs: {} failed ({})", what, message);
    }
    return false;
}

// ---- reads ---------------------------------------------------------------------------

bool PreferenceStore::fetch(std::string_view key, Value& out, bool& valid) {
    sqlite3_stmt* s = st_.get;
    if (s == nullptr) return false;
    bind_text(s, 1, key);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) valid = read_value(s, 0, out);
    return finish(s, rc, "read") && rc == SQLITE_ROW;
}

void PreferenceStore::warn_mismatch(std::string_view key, std::string_view stored, Type wanted) {
    if (!warned_.emplace(key).second) return;
    log::warn("prefs: key '{}' is stored as {}, read as {}; using the default", key, stored,
              type_name(wanted));
}

namespace {
// The text used in the warning for a value of the wrong type or a malformed row.
std::string_view describe(const PreferenceStore::Value& v, bool valid) {
    if (!valid) return "a malformed value";
    return PreferenceStore::type_name(static_cast<PreferenceStore::Type>(v.index()));
}
}  // namespace

std::int32_t PreferenceStore::get_int(std::string_view key, std::int32_t def) {
    Value v;
    bool valid = false;
    if (!fetch(key, v, valid)) return def;
    if (const auto* i = std::get_if<std::int32_t>(&v); valid && i != nullptr) return *i;
    warn_mismatch(key, describe(v, valid), Type::Int);
    return def;
}

float PreferenceStore::get_float(std::string_view key, float def) {
    Value v;
    bool valid = false;
    if (!fetch(key, v, valid)) return def;
    if (const auto* f = std::get_if<float>(&v); valid && f != nullptr) return *f;
    warn_mismatch(key, describe(v, valid), Type::Float);
    return def;
}

std::string PreferenceStore::get_string(std::string_view key, std::string_view def) {
    Value v;
    bool valid = false;
    if (!fetch(key, v, valid)) return std::string(def);
    if (auto* s = std::get_if<std::string>(&v); valid && s != nullptr) return std::move(*s);
    warn_mismatch(key, describe(v, valid), Type::String);
    return std::string(def);
}

bool PreferenceStore::has(std::string_view key) {
    sqlite3_stmt* s = st_.has;
    if (s == nullptr) return false;
    bind_text(s, 1, key);
    const int rc = sqlite3_step(s);
    return finish(s, rc, "read") && rc == SQLITE_ROW;
}

std::vector<PreferenceStore::Entry> PreferenceStore::entries() {
    std::vector<Entry> out;
    sqlite3_stmt* s = st_.list;
    if (s == nullptr) return out;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        std::string key(k != nullptr ? k : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
        Entry e{std::move(key), {}};
        if (read_value(s, 1, e.value)) {
            out.push_back(std::move(e));
        } else if (warned_.insert(e.key).second) {
            log::warn("prefs: key '{}' holds a malformed {} value; left out of the listing", e.key,
                      stored_name(sqlite3_column_int(s, 1)));
        }
    }
    finish(s, rc, "listing");
    return out;
}

// ---- writes --------------------------------------------------------------------------

bool PreferenceStore::put(std::string_view key, Type type, const Value& value) {
    sqlite3_stmt* s = st_.put;
    if (s == nullptr) return false;
    bind_text(s, 1, key);
    sqlite3_bind_int(s, 2, static_cast<int>(type));
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        sqlite3_bind_int(s, 3, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
        sqlite3_bind_double(s, 3, static_cast<double>(*f));
    } else {
        bind_text(s, 3, std::get<std::string>(value));
    }
    const bool ok = finish(s, sqlite3_step(s), "write");
    if (!ok && std::exchange(retry_in_memory_, false)) return put(key, type, value);
    return ok;
}

bool PreferenceStore::set_int(std::string_view key, std::int32_t value) {
    return put(key, Type::Int, value);
}

bool PreferenceStore::set_float(std::string_view key, float value) {
    // Sqlite stores NaN as NULL, which would read back as something else entirely.
    if (std::isnan(value)) {
        log::warn("prefs: not storing NaN for key '{}'", key);
        return false;
    }
    return put(key, Type::Float, value);
}

bool PreferenceStore::set_string(std::string_view key, std::string_view value) {
    return put(key, Type::String, std::string(value));
}

void PreferenceStore::remove(std::string_view key) {
    sqlite3_stmt* s = st_.remove;
    if (s == nullptr) return;
    bind_text(s, 1, key);
    if (!finish(s, sqlite3_step(s), "delete") && std::exchange(retry_in_memory_, false)) remove(key);
}

void PreferenceStore::clear() {
    sqlite3_stmt* s = st_.clear;
    if (s == nullptr) return;
    if (!finish(s, sqlite3_step(s), "delete all") && std::exchange(retry_in_memory_, false)) clear();
}

}  // namespace engine
