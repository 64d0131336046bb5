#include "persistence/game_data/game_data_file.h"

#include "persistence/game_data/nrbf.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace game {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kClassName = "GameData";
constexpr std::string_view kListClass =
    "System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]";
// Other runtimes name the list's element type by another library; the class is the same.
constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1[[System.String,";
constexpr std::array<std::string_view, 4> kMembers = {"isPromoCodeApplied", "isRated", "miniMoregames",
                                                      "miniMoregamesVersion"};
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;
constexpr std::int32_t kListId = 3;
constexpr std::int32_t kItemsId = 4;

using nrbf::BinaryType;
using nrbf::PrimitiveType;
using nrbf::RecordType;

// The member types of the two classes a file of ours holds, for records written without them.
std::optional<std::vector<nrbf::MemberType>> known_members(std::string_view cls, const std::vector<std::string>& names) {
    std::vector<nrbf::MemberType> types;
    for (const std::string& n : names) {
        nrbf::MemberType t;
        if (cls == kClassName) {
            if (n == "isPromoCodeApplied" || n == "isRated") {
                t = {BinaryType::Primitive, PrimitiveType::Boolean};
            } else if (n == "miniMoregamesVersion") {
                t = {BinaryType::Primitive, PrimitiveType::Int32};
            } else if (n != "miniMoregames") {
                return std::nullopt;
            }
        } else if (cls.starts_with(kListPrefix)) {
            if (n == "_size" || n == "_version") {
                t = {BinaryType::Primitive, PrimitiveType::Int32};
            } else if (n != "_items") {
                return std::nullopt;
            }
        } else {
            return std::nullopt;
        }
        types.push_back(t);
    }
    return types;
}

// The capacity the runtime's list has after that many appends: none, then 4, doubling.
std::int32_t list_capacity(std::size_t n) {
    return n == 0 ? 0 : static_cast<std::int32_t>(std::bit_ceil(std::max<std::size_t>(n, 4)));
}

bool primitive_of(const nrbf::Value* v, PrimitiveType t) {
    return v != nullptr && v->kind == nrbf::Value::Kind::Primitive && v->type == t;
}

bool read_list(const nrbf::Stream& s, const nrbf::Value& v, std::vector<std::string>& out, std::string& reason) {
    if (v.kind == nrbf::Value::Kind::Null) return true;
    const nrbf::Object* list = s.deref(v);
    if (list == nullptr || list->kind != nrbf::Object::Kind::Class || !list->class_name.starts_with(kListPrefix)) {
        reason = "'miniMoregames' is not a list of strings";
        return false;
    }
    const nrbf::Value* items = list->member("_items");
    const nrbf::Value* size = list->member("_size");
    if (items == nullptr || !primitive_of(size, PrimitiveType::Int32)) {
        reason = "the list of 'miniMoregames' lacks its items or size";
        return false;
    }
    if (items->kind == nrbf::Value::Kind::Null) {
        if (size->integer == 0) return true;
        reason = "the list of 'miniMoregames' has a size but no items";
        return false;
    }
    const nrbf::Object* arr = s.deref(*items);
    if (arr == nullptr || arr->kind != nrbf::Object::Kind::Array) {
        reason = "the items of 'miniMoregames' are not an array";
        return false;
    }
    if (size->integer < 0 || size->integer > arr->length) {
        reason = "the list of 'miniMoregames' claims " + std::to_string(size->integer) + " items in an array of " +
                 std::to_string(arr->length);
        return false;
    }
    out.assign(static_cast<std::size_t>(size->integer), std::string());
    for (const auto& [index, element] : arr->elements) {
        if (index >= size->integer) break;
        const nrbf::Object* str = s.deref(element);
        if (str == nullptr || str->kind != nrbf::Object::Kind::String) {
            reason = "item " + std::to_string(index) + " of 'miniMoregames' is not a string";
            return false;
        }
        out[static_cast<std::size_t>(index)] = str->text;
    }
    return true;
}

}  // namespace

std::vector<std::uint8_t> encode_game_data(const GameData& data, std::string_view library) {
    nrbf::Writer w;
    w.record(RecordType::SerializedStreamHeader);
    w.i32(kRootId);
    w.i32(-1);  // header id
    w.i32(1);   // format 1.0
    w.i32(0);
    w.record(RecordType::BinaryLibrary);
    w.i32(kLibraryId);
    w.string(library);

    w.record(RecordType::ClassWithMembersAndTypes);
    w.i32(kRootId);
    w.string(kClassName);
    w.i32(static_cast<std::int32_t>(kMembers.size()));
    for (std::string_view m : kMembers) w.string(m);
    for (BinaryType t : {BinaryType::Primitive, BinaryType::Primitive, BinaryType::SystemClass, BinaryType::Primitive}) {
        w.byte(static_cast<std::uint8_t>(t));
    }
    w.byte(static_cast<std::uint8_t>(PrimitiveType::Boolean));
    w.byte(static_cast<std::uint8_t>(PrimitiveType::Boolean));
    w.string(kListClass);
    w.byte(static_cast<std::uint8_t>(PrimitiveType::Int32));
    w.i32(kLibraryId);
    w.byte(data.isPromoCodeApplied ? 1 : 0);
    w.byte(data.isRated ? 1 : 0);
    w.record(RecordType::MemberReference);
    w.i32(kListId);
    w.i32(data.miniMoregamesVersion);

    // The list as the runtime keeps it: its items array (with spare room), count and version.
    const auto size = static_cast<std::int32_t>(data.miniMoregames.size());
    w.record(RecordType::SystemClassWithMembersAndTypes);
    w.i32(kListId);
    w.string(kListClass);
    w.i32(3);
    w.string("_items");
    w.string("_size");
    w.string("_version");
    w.byte(static_cast<std::uint8_t>(BinaryType::StringArray));
    w.byte(static_cast<std::uint8_t>(BinaryType::Primitive));
    w.byte(static_cast<std::uint8_t>(BinaryType::Primitive));
    w.byte(static_cast<std::uint8_t>(PrimitiveType::Int32));
    w.byte(static_cast<std::uint8_t>(PrimitiveType::Int32));
    w.record(RecordType::MemberReference);
    w.i32(kItemsId);
    w.i32(size);
    w.i32(size);  // one change per item appended

    const std::int32_t capacity = list_capacity(data.miniMoregames.size());
    w.record(RecordType::ArraySingleString);
    w.i32(kItemsId);
    w.i32(capacity);
    std::int32_t id = kItemsId + 1;
    for (const std::string& s : data.miniMoregames) {
        w.record(RecordType::BinaryObjectString);
        w.i32(id++);
        w.string(s);
    }
    // The spare room as the runtime writes a run of nulls: one alone, then short or long runs.
    if (std::int32_t spare = capacity - size; spare == 1) {
        w.record(RecordType::ObjectNull);
    } else if (spare > 1) {
        if (spare < 256) {
            w.record(RecordType::ObjectNullMultiple256);
            w.byte(static_cast<std::uint8_t>(spare));
        } else {
            w.record(RecordType::ObjectNullMultiple);
            w.i32(spare);
        }
    }
    w.record(RecordType::MessageEnd);
    return w.take();
}

std::optional<GameData> decode_game_data(std::span<const std::uint8_t> bytes, std::string& reason) {
    std::string error;
    const auto s = nrbf::parse(bytes, known_members, error);
    if (!s) {
        reason = error;
        return std::nullopt;
    }
    const nrbf::Object* root = s->find(s->root);
    if (root->kind != nrbf::Object::Kind::Class || root->class_name != kClassName || root->library == 0) {
        reason = root->kind == nrbf::Object::Kind::Class ? "the record is a '" + root->class_name + "', not a GameData"
                                                         : std::string("the record is not a GameData");
        return std::nullopt;
    }
    GameData d;
    const nrbf::Value* promo = root->member("isPromoCodeApplied");
    const nrbf::Value* rated = root->member("isRated");
    const nrbf::Value* list = root->member("miniMoregames");
    const nrbf::Value* version = root->member("miniMoregamesVersion");
    if (!primitive_of(promo, PrimitiveType::Boolean) || !primitive_of(rated, PrimitiveType::Boolean) ||
        !primitive_of(version, PrimitiveType::Int32) || list == nullptr) {
        reason = "the GameData's members are not the four of the record, with their types";
        return std::nullopt;
    }
    d.isPromoCodeApplied = promo->integer != 0;
    d.isRated = rated->integer != 0;
    d.miniMoregamesVersion = static_cast<std::int32_t>(version->integer);
    if (!read_list(*s, *list, d.miniMoregames, reason)) return std::nullopt;
    return d;
}

ReadStatus read_game_data_file(const fs::path& path, GameData& out, std::string& reason) {
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (ec || !fs::exists(status)) {
        if (ec && ec != std::errc::no_such_file_or_directory) {
            reason = ec.message();
            return ReadStatus::Unreadable;
        }
        return ReadStatus::Missing;
    }
    if (!fs::is_regular_file(status)) {
        reason = "not a regular file";
        return ReadStatus::Unreadable;
    }
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        reason = ec.message();
        return ReadStatus::Unreadable;
    }
    if (size > kMaxGameDataFileSize) {
        reason = std::to_string(size) + " bytes is far too big for a game data file";
        return ReadStatus::Unreadable;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reason = std::strerror(errno);
        return ReadStatus::Unreadable;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (static_cast<std::uintmax_t>(in.gcount()) != size) {
        reason = "the file could not be read to its end";
        return ReadStatus::Unreadable;
    }
    auto d = decode_game_data(bytes, reason);
    if (!d) return ReadStatus::Unreadable;
    out = std::move(*d);
    return ReadStatus::Ok;
}

bool FileSink::write(int fd, std::span<const std::uint8_t> data, std::string& error) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            error = std::strerror(errno);
            return false;
        }
        data = data.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

bool FileSink::sync(int fd, std::string& error) {
    if (::fsync(fd) == 0) return true;
    error = std::strerror(errno);
    return false;
}

namespace {
// A write killed before its rename leaves its temporary file behind; the next write clears
// them, so a player's crashes do not pile files up in the data folder.
void remove_stale_temporaries(const fs::path& path) {
    const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const std::string prefix = path.filename().string() + ".tmp-";
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0) {
            std::error_code rm;
            fs::remove(it->path(), rm);
        }
    }
}
}  // namespace

bool replace_file(const fs::path& path, std::span<const std::uint8_t> bytes, FileSink& sink, std::string& error) {
    remove_stale_temporaries(path);
    std::string tmp = path.string() + ".tmp-XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        error = std::string("cannot create a file beside it: ") + std::strerror(errno);
        return false;
    }
    ::fchmod(fd, 0644);
    bool ok = sink.write(fd, bytes, error) && sink.sync(fd, error);
    if (::close(fd) != 0 && ok) {
        error = std::strerror(errno);
        ok = false;
    }
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
        error = std::string("cannot rename the new file over it: ") + std::strerror(errno);
        ok = false;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename is only durable once the folder's entry is on the disk too. The new file
    // is in place either way, so a folder that cannot be synced is no failure of the save.
    const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    if (const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY); dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

fs::path set_aside_damaged(const fs::path& path, std::string& error) {
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        fs::path aside = path;
        aside += ".damaged-" + std::to_string(n);
        if (fs::exists(aside, ec)) continue;
        fs::rename(path, aside, ec);
        if (ec) {
            error = ec.message();
            return {};
        }
        return aside;
    }
    error = "999 damaged copies are kept already";
    return {};
}

}  // namespace game
