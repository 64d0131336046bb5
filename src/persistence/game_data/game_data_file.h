#pragma once
// The game data file: one GameData in the remoting binary format [MS-NRBF], laid out as the
// reference runtime's binary formatter lays it out (header, library, the class with its
// members and their types, the list of strings as the runtime's generic list with its
// internal fields, its string array, the strings, message end), with no header of our own.
#include "persistence/game_data/game_data.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// The library (code module) name written when the settings name none.
inline constexpr std::string_view kDefaultGameDataLibrary = "catrun, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

/// The bytes of a file holding data, naming library as the class's library.
std::vector<std::uint8_t> encode_game_data(const GameData& data, std::string_view library);

/// The record in bytes a conforming writer produced for the class "GameData", whatever
/// library it names and whether or not it gave the member types. Anything else (empty,
/// truncated, damaged, another class, members of other types) gives nullopt with reason
/// saying what was wrong. A null list reads as empty, and so does a null string in it.
std::optional<GameData> decode_game_data(std::span<const std::uint8_t> bytes, std::string& reason);

/// Files bigger than this are not a game data file (it holds a few flags and ids).
inline constexpr std::uintmax_t kMaxGameDataFileSize = 16u << 20;

enum class ReadStatus { Ok, Missing, Unreadable };

/// Reads and decodes the file at path. Missing when there is no file; Unreadable (with
/// reason) when it cannot be opened or read or does not hold a GameData.
ReadStatus read_game_data_file(const std::filesystem::path& path, GameData& out, std::string& reason);

/// How bytes reach the disk. Tests put in one that fails part-way to play an interrupted
/// write.
class FileSink {
public:
    virtual ~FileSink() = default;
    /// Writes all of data to the open file fd; false with error set on any failure.
    virtual bool write(int fd, std::span<const std::uint8_t> data, std::string& error);
    /// Makes what was written to fd durable (fsync).
    virtual bool sync(int fd, std::string& error);
};

/// Replaces the file at path with bytes so that any failure or crash leaves either the old
/// file or the whole new one: the bytes go to a new file beside it, are synced, and are
/// renamed over path (then the folder is synced). On failure the temporary file is removed,
/// the old file stays as it was, and error says why.
bool replace_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, FileSink& sink,
                  std::string& error);

/// Moves a file that cannot be read to "<path>.damaged-<n>" (the first free n) so that
/// writing a fresh one loses nothing; returns the new name, or empty with error set.
std::filesystem::path set_aside_damaged(const std::filesystem::path& path, std::string& error);

}  // namespace game
