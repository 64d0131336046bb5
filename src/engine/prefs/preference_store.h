#pragma once
// Typed key-value store for lasting settings and progress, kept in one SQLite file.
//
// Every write is committed before the call returns, so a value written just before the
// process is killed is there at the next launch. Reads go to the database each time (no
// cache), which keeps several stores on one file coherent. Nothing here throws: a file
// that cannot be used is reported in the log and replaced, never deleted.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PreferenceStore {
public:
    enum class Type { Int = 0, Float = 1, String = 2 };
    using Value = std::variant<std::int32_t, float, std::string>;

    struct Entry {
        std::string key;
        Value value;

        Type type() const { return static_cast<Type>(value.index()); }
        /// The value as text: decimal int, shortest round-trip float, the string itself.
        std::string value_text() const;
    };

    struct Options {
        // fsync on every commit (true) or only at WAL checkpoints (false). Both keep every
        // committed write across a process kill; true also keeps it across a power loss at
        // the cost of one fsync per write. Default false: settings sliders write per frame.
        bool sync_every_write = false;
        // How long a write waits for another process holding the file's lock, in ms.
        // Default 1000, range 0..10000.
        int busy_timeout_ms = 1000;
    };

    /// Opens or creates the store at path (parent folders are created). A damaged file is
    /// moved aside to "<name>.damaged-<n>" and a fresh store is started; a file that cannot
    /// be opened at all leaves a memory-only store, and one that can only be read a memory
    /// store holding its values. Each case logs one line.
    explicit PreferenceStore(const std::filesystem::path& path);
    PreferenceStore(const std::filesystem::path& path, Options options);
    /// A store that lives in memory only (tests, headless runs).
    static PreferenceStore in_memory();
    /// A memory store standing in for a file the caller could not use at all (its folder
    /// cannot be made): unsaved() holds from the start.
    static PreferenceStore unsaved_in_memory();

    ~PreferenceStore();
    PreferenceStore(PreferenceStore&& other) noexcept;
    PreferenceStore& operator=(PreferenceStore&& other) noexcept;
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // Reads. A missing key yields def. A key stored with another type also yields def and
    // logs one warning per key for the life of the store.
    std::int32_t get_int(std::string_view key, std::int32_t def = 0);
    float get_float(std::string_view key, float def = 0.0f);
    std::string get_string(std::string_view key, std::string_view def = {});

    // Writes replace any previous value and type of the key. They return false (and log)
    // when nothing was stored: a NaN float, or a failing disk.
    bool set_int(std::string_view key, std::int32_t value);
    bool set_float(std::string_view key, float value);
    bool set_string(std::string_view key, std::string_view value);

    bool has(std::string_view key);
    void remove(std::string_view key);
    void clear();

    /// Every entry, sorted by key (byte order, so case-sensitive).
    std::vector<Entry> entries();

    /// The file in use; empty for a memory-only store.
    const std::filesystem::path& path() const { return path_; }
    /// True when values outlive the process (false for memory-only and fallback stores).
    bool persistent() const { return !path_.empty(); }
    /// True when a file was asked for but this run's changes are not saved to it: it could
    /// not be opened for writing, or a write to it failed (a read-only folder or file, a full
    /// disk), and the store plays on with its values in memory.
    bool unsaved() const { return unsaved_; }
    /// `tell` runs once, when the store becomes unsaved (at once when it is already): the
    /// game says so to the player. Replaces an earlier watcher.
    void when_unsaved(std::function<void()> tell);

    static std::string_view type_name(Type type);

    /// True the first time a reader mentions this key: lets code that reads a key every
    /// frame complain about it once per store.
    bool first_notice(std::string_view key) { return noticed_.emplace(key).second; }

private:
    struct Statements {
        sqlite3_stmt* get = nullptr;
        sqlite3_stmt* put = nullptr;
        sqlite3_stmt* has = nullptr;
        sqlite3_stmt* remove = nullptr;
        sqlite3_stmt* clear = nullptr;
        sqlite3_stmt* list = nullptr;
    };
    enum class OpenResult { Ok, Damaged, Failed };

    PreferenceStore() = default;
    void open_file(const std::filesystem::path& path);
    void open_memory();
    bool open_read_only(const std::filesystem::path& path);
    OpenResult setup(std::string& reason);
    bool prepare_all(std::string& reason);
    void close();
    void recover(const std::string& reason);
    // Replaces the file in use by a memory copy of it (one log line naming why).
    void continue_in_memory(const std::string& why);
    // Resets s after a step; on failure logs, and on damage replaces the file. False when
    // the step failed.
    bool finish(sqlite3_stmt* s, int rc, const char* what);
    bool put(std::string_view key, Type type, const Value& value);
    // Reads key; returns false when missing. Rows that do not hold a valid value of their
    // declared type are reported and treated as a type mismatch.
    bool fetch(std::string_view key, Value& out, bool& valid);
    void warn_mismatch(std::string_view key, std::string_view stored, Type wanted);
    void became_unsaved();

    Options options_;
    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    Statements st_;
    std::unordered_set<std::string> warned_;
    std::unordered_set<std::string> noticed_;
    bool unsaved_ = false;
    bool retry_in_memory_ = false;  ///< a write the disk refused: done again in memory
    std::function<void()> tell_unsaved_;
};

}  // namespace engine
