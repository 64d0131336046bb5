#pragma once
// The remoting binary format [MS-NRBF], as far as a save file needs it: a reader that takes
// any well-formed stream of object records apart into a graph, and the few pieces a writer
// puts together. Nothing here knows GameData; game_data_file.* maps the graph to it.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace game::nrbf {

enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class PrimitiveType : std::uint8_t {
    None = 0,
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
};

/// How one member is stored: a primitive written in place, or a record.
struct MemberType {
    BinaryType kind = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::None;  ///< for Primitive and PrimitiveArray
};

/// A member's or an element's value.
struct Value {
    enum class Kind { Null, Primitive, Reference };
    Kind kind = Kind::Null;
    PrimitiveType type = PrimitiveType::None;  ///< of a primitive
    std::int64_t integer = 0;  ///< Boolean (0/1), the integer types (UInt64 as its bit pattern), ticks
    double real = 0.0;         ///< Single, Double
    std::string text;          ///< Char (UTF-8), Decimal (its decimal text)
    std::int32_t ref = 0;      ///< the object a Reference points at

    static Value reference(std::int32_t id) {
        Value v;
        v.kind = Kind::Reference;
        v.ref = id;
        return v;
    }
};

/// An object of the stream: a string, a class instance or an array.
struct Object {
    enum class Kind { String, Class, Array };
    Kind kind = Kind::String;
    std::string text;  ///< String: the value's bytes (UTF-8 as written)
    // Class
    std::string class_name;
    std::int32_t library = 0;  ///< 0 for a system class
    std::vector<std::string> member_names;
    std::vector<Value> members;  ///< in member_names' order
    // Array (every shape, flattened): length and the elements that are not null, by index
    // (arrays of primitives keep their length only)
    std::int64_t length = 0;
    std::vector<std::pair<std::int64_t, Value>> elements;

    /// The member of this name; null when the class has none.
    const Value* member(std::string_view name) const;
};

struct Stream {
    std::int32_t root = 0;
    std::map<std::int32_t, Object> objects;
    std::map<std::int32_t, std::string> libraries;

    const Object* find(std::int32_t id) const;
    /// The object a value refers to; null for a null, a primitive or a missing id.
    const Object* deref(const Value& v) const;
};

/// Member types of the classes a reader knows, for class records that leave them out (the
/// formatter's "types when needed" style): nullopt for a class it does not know.
using KnownMembers =
    std::function<std::optional<std::vector<MemberType>>(std::string_view class_name, const std::vector<std::string>& members)>;

struct Limits {
    std::size_t max_depth = 64;               ///< records nested inside member values
    std::int64_t max_array_length = 1 << 20;  ///< elements of one array, all dimensions
};

/// Reads one whole message (header to message end). Any fault (a truncated record, an
/// unknown record type, a reference to no object, a duplicate id, a class record whose
/// member types cannot be known) gives nullopt with error naming it and its byte offset.
/// Bytes after the message end are not read, as the reference runtime does not.
std::optional<Stream> parse(std::span<const std::uint8_t> bytes, const KnownMembers& known, std::string& error,
                            Limits limits = {});

/// Appends the pieces of a stream, little-endian as the format wants.
class Writer {
public:
    void byte(std::uint8_t b) { out_.push_back(b); }
    void record(RecordType t) { byte(static_cast<std::uint8_t>(t)); }
    void i32(std::int32_t v);
    /// A length-prefixed string: its UTF-8 byte count in 7-bit groups, then the bytes.
    void string(std::string_view s);
    const std::vector<std::uint8_t>& bytes() const { return out_; }
    std::vector<std::uint8_t> take() { return std::move(out_); }

private:
    std::vector<std::uint8_t> out_;
};

}  // namespace game::nrbf
