#include "persistence/game_data/nrbf.h"

#include <cstring>
#include <limits>
#include <set>

namespace game::nrbf {

const Value* Object::member(std::string_view name) const {
    for (std::size_t i = 0; i < member_names.size() && i < members.size(); ++i) {
        if (member_names[i] == name) return &members[i];
    }
    return nullptr;
}

const Object* Stream::find(std::int32_t id) const {
    auto it = objects.find(id);
    return it == objects.end() ? nullptr : &it->second;
}

const Object* Stream::deref(const Value& v) const {
    return v.kind == Value::Kind::Reference ? find(v.ref) : nullptr;
}

void Writer::i32(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) byte(static_cast<std::uint8_t>(u >> (8 * i)));
}

void Writer::string(std::string_view s) {
    auto n = static_cast<std::uint32_t>(s.size());
    do {
        std::uint8_t b = n & 0x7Fu;
        n >>= 7;
        if (n != 0) b |= 0x80u;
        byte(b);
    } while (n != 0);
    out_.insert(out_.end(), s.begin(), s.end());
}

namespace {

// The class layout a class record gives, kept by its id so that ClassWithId records can
// use it again.
struct ClassMeta {
    std::string name;
    std::int32_t library = 0;
    std::vector<std::string> members;
    std::vector<MemberType> types;
};

// One step of the record stream: a value, a run of nulls (arrays only) or the end.
struct Item {
    enum class Kind { Value, Nulls, End };
    Kind kind = Kind::Value;
    Value value;
    std::int64_t nulls = 0;
};

bool valid_inline_primitive(std::uint8_t p) { return p >= 1 && p <= 16 && p != 4; }

class Parser {
public:
    Parser(std::span<const std::uint8_t> in, const KnownMembers& known, Limits limits)
        : in_(in), known_(known), limits_(limits) {}

    std::optional<Stream> run(std::string& error) {
        if (!header() || !body() || !check_references()) {
            error = error_;
            return std::nullopt;
        }
        return std::move(out_);
    }

private:
    bool fail(const std::string& why) {
        if (error_.empty()) error_ = why + " (byte " + std::to_string(at_) + ")";
        return false;
    }
    bool need(std::size_t n) {
        if (in_.size() - pos_ < n) return fail("the stream ends inside a record");
        return true;
    }
    bool u8(std::uint8_t& v) {
        if (!need(1)) return false;
        v = in_[pos_++];
        return true;
    }
    bool uint(std::uint64_t& v, int size) {
        if (!need(static_cast<std::size_t>(size))) return false;
        v = 0;
        for (int i = 0; i < size; ++i) v |= static_cast<std::uint64_t>(in_[pos_ + i]) << (8 * i);
        pos_ += static_cast<std::size_t>(size);
        return true;
    }
    bool i32(std::int32_t& v) {
        std::uint64_t u = 0;
        if (!uint(u, 4)) return false;
        v = static_cast<std::int32_t>(static_cast<std::uint32_t>(u));
        return true;
    }
    bool count(std::int32_t& v, const char* what) {
        if (!i32(v)) return false;
        if (v < 0) return fail(std::string("a negative ") + what);
        return true;
    }
    bool string(std::string& s) {
        std::uint32_t n = 0;
        for (int shift = 0;; shift += 7) {
            std::uint8_t b = 0;
            if (!u8(b)) return false;
            if (shift == 28 && (b & 0xF8u) != 0) return fail("a string length beyond 2^31");
            n |= static_cast<std::uint32_t>(b & 0x7Fu) << shift;
            if ((b & 0x80u) == 0) break;
        }
        if (!need(n)) return false;
        s.assign(reinterpret_cast<const char*>(in_.data() + pos_), n);
        pos_ += n;
        return true;
    }
    bool new_id(std::int32_t id) {
        if (id == 0) return fail("an object id of 0");
        if (!ids_.insert(id).second) return fail("object id " + std::to_string(id) + " used twice");
        return true;
    }

    bool primitive(PrimitiveType t, Value& v) {
        v.kind = Value::Kind::Primitive;
        v.type = t;
        std::uint64_t u = 0;
        auto sign = [&](int bits) {
            const std::uint64_t m = std::uint64_t{1} << (bits - 1);
            v.integer = static_cast<std::int64_t>((u ^ m) - m);
        };
        switch (t) {
            case PrimitiveType::Boolean:
                if (!uint(u, 1)) return false;
                if (u > 1) return fail("a Boolean that is neither 0 nor 1");
                v.integer = static_cast<std::int64_t>(u);
                return true;
            case PrimitiveType::Byte: if (!uint(u, 1)) return false; v.integer = static_cast<std::int64_t>(u); return true;
            case PrimitiveType::SByte: if (!uint(u, 1)) return false; sign(8); return true;
            case PrimitiveType::Int16: if (!uint(u, 2)) return false; sign(16); return true;
            case PrimitiveType::UInt16: if (!uint(u, 2)) return false; v.integer = static_cast<std::int64_t>(u); return true;
            case PrimitiveType::Int32: if (!uint(u, 4)) return false; sign(32); return true;
            case PrimitiveType::UInt32: if (!uint(u, 4)) return false; v.integer = static_cast<std::int64_t>(u); return true;
            case PrimitiveType::Int64:
            case PrimitiveType::UInt64:
            case PrimitiveType::TimeSpan:
            case PrimitiveType::DateTime:
                if (!uint(u, 8)) return false;
                v.integer = static_cast<std::int64_t>(u);
                return true;
            case PrimitiveType::Single: {
                if (!uint(u, 4)) return false;
                const auto bits = static_cast<std::uint32_t>(u);
                float f = 0.0f;
                std::memcpy(&f, &bits, sizeof f);
                v.real = f;
                return true;
            }
            case PrimitiveType::Double:
                if (!uint(u, 8)) return false;
                std::memcpy(&v.real, &u, sizeof v.real);
                return true;
            case PrimitiveType::Decimal: return string(v.text);
            case PrimitiveType::Char: {
                // One UTF-8 encoded character: its first byte says how many follow.
                std::uint8_t b = 0;
                if (!u8(b)) return false;
                const int more = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
                if (more < 0) return fail("a Char that is not UTF-8");
                if (!need(static_cast<std::size_t>(more))) return false;
                v.text.assign(1, static_cast<char>(b));
                v.text.append(reinterpret_cast<const char*>(in_.data() + pos_), static_cast<std::size_t>(more));
                pos_ += static_cast<std::size_t>(more);
                return true;
            }
            default: return fail("primitive type " + std::to_string(static_cast<int>(t)) + " cannot be read in place");
        }
    }

    bool primitive_type(PrimitiveType& t) {
        std::uint8_t p = 0;
        if (!u8(p)) return false;
        if (!valid_inline_primitive(p)) return fail("unknown primitive type " + std::to_string(p));
        t = static_cast<PrimitiveType>(p);
        return true;
    }

    bool member_type_info(std::size_t n, std::vector<MemberType>& types) {
        types.assign(n, {});
        for (MemberType& t : types) {
            std::uint8_t k = 0;
            if (!u8(k)) return false;
            if (k > 7) return fail("unknown member type " + std::to_string(k));
            t.kind = static_cast<BinaryType>(k);
        }
        return additional_infos(types);
    }
    bool additional_infos(std::vector<MemberType>& types) {
        for (MemberType& t : types) {
            std::string ignored;
            std::int32_t lib = 0;
            switch (t.kind) {
                case BinaryType::Primitive:
                case BinaryType::PrimitiveArray:
                    if (!primitive_type(t.primitive)) return false;
                    break;
                case BinaryType::SystemClass:
                    if (!string(ignored)) return false;
                    break;
                case BinaryType::Class:
                    if (!string(ignored) || !i32(lib)) return false;
                    break;
                default: break;
            }
        }
        return true;
    }

    bool class_info(std::int32_t& id, ClassMeta& meta) {
        std::int32_t n = 0;
        if (!i32(id) || !new_id(id) || !string(meta.name) || !count(n, "member count")) return false;
        // Each name takes a byte at least: a count past the end is damage, not a big class.
        if (static_cast<std::size_t>(n) > in_.size() - pos_) return fail("more members than bytes left");
        meta.members.resize(static_cast<std::size_t>(n));
        for (std::string& m : meta.members) {
            if (!string(m)) return false;
        }
        return true;
    }
    bool library_id(std::int32_t& lib) {
        if (!i32(lib)) return false;
        if (!out_.libraries.contains(lib)) return fail("library " + std::to_string(lib) + " was not declared");
        return true;
    }
    bool known_types(ClassMeta& meta) {
        std::optional<std::vector<MemberType>> t;
        if (known_) t = known_(meta.name, meta.members);
        if (!t || t->size() != meta.members.size()) {
            return fail("class '" + meta.name + "' comes without member types and is not one we know");
        }
        meta.types = std::move(*t);
        return true;
    }

    // The members' values of an instance laid out by meta.
    bool class_values(std::int32_t id, const ClassMeta& meta, std::size_t depth) {
        Object obj;
        obj.kind = Object::Kind::Class;
        obj.class_name = meta.name;
        obj.library = meta.library;
        obj.member_names = meta.members;
        obj.members.resize(meta.members.size());
        for (std::size_t i = 0; i < meta.types.size(); ++i) {
            if (meta.types[i].kind == BinaryType::Primitive) {
                if (!primitive(meta.types[i].primitive, obj.members[i])) return false;
                continue;
            }
            Item item;
            if (!next(depth + 1, item)) return false;
            if (item.kind != Item::Kind::Value) return fail("a member of '" + meta.name + "' has no value");
            obj.members[i] = std::move(item.value);
        }
        out_.objects.emplace(id, std::move(obj));
        return true;
    }

    bool class_record(RecordType t, std::size_t depth, Item& item) {
        std::int32_t id = 0;
        ClassMeta meta;
        if (t == RecordType::ClassWithId) {
            std::int32_t meta_id = 0;
            if (!i32(id) || !new_id(id) || !i32(meta_id)) return false;
            auto it = metas_.find(meta_id);
            if (it == metas_.end()) return fail("class layout " + std::to_string(meta_id) + " was not given before");
            meta = it->second;
        } else {
            if (!class_info(id, meta)) return false;
            const bool typed =
                t == RecordType::ClassWithMembersAndTypes || t == RecordType::SystemClassWithMembersAndTypes;
            if (typed && !member_type_info(meta.members.size(), meta.types)) return false;
            if (t == RecordType::ClassWithMembersAndTypes || t == RecordType::ClassWithMembers) {
                if (!library_id(meta.library)) return false;
            }
            if (!typed && !known_types(meta)) return false;
            metas_.emplace(id, meta);
        }
        item.value = Value::reference(id);
        return class_values(id, meta, depth);
    }

    // Array elements: records, where a run of nulls may stand for several.
    bool record_elements(Object& arr, std::size_t depth) {
        for (std::int64_t i = 0; i < arr.length;) {
            Item item;
            if (!next(depth + 1, item)) return false;
            if (item.kind == Item::Kind::End) return fail("the message ends inside an array");
            if (item.kind == Item::Kind::Nulls) {
                if (item.nulls > arr.length - i) return fail("a run of nulls past the array's end");
                i += item.nulls;
                continue;
            }
            if (item.value.kind != Value::Kind::Null) arr.elements.emplace_back(i, std::move(item.value));
            ++i;
        }
        return true;
    }
    // Checked and passed over: a save file has no use for them, and keeping a value per
    // byte-sized element would let a small file ask for a lot of memory.
    bool primitive_elements(const Object& arr, PrimitiveType t) {
        for (std::int64_t i = 0; i < arr.length; ++i) {
            Value v;
            if (!primitive(t, v)) return false;
        }
        return true;
    }
    bool array_length(std::int64_t n, Object& arr) {
        if (n > limits_.max_array_length) return fail("an array of " + std::to_string(n) + " elements");
        arr.kind = Object::Kind::Array;
        arr.length = n;
        return true;
    }

    bool array_record(RecordType t, std::size_t depth, Item& item) {
        std::int32_t id = 0;
        Object arr;
        if (t == RecordType::BinaryArray) {
            std::uint8_t shape = 0;
            std::int32_t rank = 0;
            if (!i32(id) || !new_id(id) || !u8(shape) || !i32(rank)) return false;
            if (shape > 5) return fail("unknown array shape " + std::to_string(shape));
            if (rank < 1 || rank > 32) return fail("an array of rank " + std::to_string(rank));
            std::int64_t total = 1;
            for (std::int32_t r = 0; r < rank; ++r) {
                std::int32_t len = 0;
                if (!count(len, "array length")) return false;
                total *= len;
                if (total > limits_.max_array_length) return fail("an array of more than " +
                                                                  std::to_string(limits_.max_array_length) + " elements");
            }
            if (shape >= 3) {  // the offset shapes give lower bounds
                for (std::int32_t r = 0; r < rank; ++r) {
                    std::int32_t lower = 0;
                    if (!i32(lower)) return false;
                }
            }
            std::vector<MemberType> type(1);
            std::uint8_t k = 0;
            if (!u8(k)) return false;
            if (k > 7) return fail("unknown element type " + std::to_string(k));
            type[0].kind = static_cast<BinaryType>(k);
            if (!additional_infos(type) || !array_length(total, arr)) return false;
            const bool ok = type[0].kind == BinaryType::Primitive ? primitive_elements(arr, type[0].primitive)
                                                                  : record_elements(arr, depth);
            if (!ok) return false;
        } else {
            std::int32_t len = 0;
            if (!i32(id) || !new_id(id) || !count(len, "array length") || !array_length(len, arr)) return false;
            if (t == RecordType::ArraySinglePrimitive) {
                PrimitiveType p = PrimitiveType::None;
                if (!primitive_type(p) || !primitive_elements(arr, p)) return false;
            } else if (!record_elements(arr, depth)) {
                return false;
            }
        }
        out_.objects.emplace(id, std::move(arr));
        item.value = Value::reference(id);
        return true;
    }

    // Reads one record. Libraries are taken in passing: they may stand before any record.
    bool next(std::size_t depth, Item& item) {
        if (depth > limits_.max_depth) return fail("records nested more than " + std::to_string(limits_.max_depth) + " deep");
        for (;;) {
            at_ = pos_;
            std::uint8_t b = 0;
            if (!u8(b)) return false;
            const auto t = static_cast<RecordType>(b);
            switch (t) {
                case RecordType::BinaryLibrary: {
                    std::int32_t id = 0;
                    std::string name;
                    if (!i32(id) || !string(name)) return false;
                    if (!out_.libraries.emplace(id, std::move(name)).second) {
                        return fail("library id " + std::to_string(id) + " declared twice");
                    }
                    continue;
                }
                case RecordType::ClassWithId:
                case RecordType::SystemClassWithMembers:
                case RecordType::ClassWithMembers:
                case RecordType::SystemClassWithMembersAndTypes:
                case RecordType::ClassWithMembersAndTypes: return class_record(t, depth, item);
                case RecordType::BinaryObjectString: {
                    std::int32_t id = 0;
                    Object s;
                    if (!i32(id) || !new_id(id) || !string(s.text)) return false;
                    out_.objects.emplace(id, std::move(s));
                    item.value = Value::reference(id);
                    return true;
                }
                case RecordType::BinaryArray:
                case RecordType::ArraySinglePrimitive:
                case RecordType::ArraySingleObject:
                case RecordType::ArraySingleString: return array_record(t, depth, item);
                case RecordType::MemberPrimitiveTyped: {
                    PrimitiveType p = PrimitiveType::None;
                    return primitive_type(p) && primitive(p, item.value);
                }
                case RecordType::MemberReference:
                    if (!i32(item.value.ref)) return false;
                    item.value.kind = Value::Kind::Reference;
                    refs_.push_back(item.value.ref);
                    return true;
                case RecordType::ObjectNull: item.value = {}; return true;
                case RecordType::ObjectNullMultiple256: {
                    std::uint8_t n = 0;
                    if (!u8(n)) return false;
                    item.kind = Item::Kind::Nulls;
                    item.nulls = n;
                    return true;
                }
                case RecordType::ObjectNullMultiple: {
                    std::int32_t n = 0;
                    if (!count(n, "null count")) return false;
                    item.kind = Item::Kind::Nulls;
                    item.nulls = n;
                    return true;
                }
                case RecordType::MessageEnd: item.kind = Item::Kind::End; return true;
                default: return fail("record type " + std::to_string(b) + " is not one of an object stream");
            }
        }
    }

    bool header() {
        std::uint8_t b = 0;
        if (in_.empty()) return fail("the stream is empty");
        if (!u8(b) || b != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader)) {
            return fail("the stream does not start with a serialisation header");
        }
        std::int32_t header_id = 0, major = 0, minor = 0;
        if (!i32(out_.root) || !i32(header_id) || !i32(major) || !i32(minor)) return false;
        if (major != 1 || minor != 0) {
            return fail("format version " + std::to_string(major) + "." + std::to_string(minor) + " (1.0 expected)");
        }
        return true;
    }
    bool body() {
        for (;;) {
            Item item;
            if (!next(0, item)) return false;
            if (item.kind == Item::Kind::End) return true;
        }
    }
    bool check_references() {
        at_ = pos_;
        if (out_.find(out_.root) == nullptr) return fail("the root object " + std::to_string(out_.root) + " is missing");
        for (std::int32_t r : refs_) {
            if (out_.find(r) == nullptr) return fail("a reference to object " + std::to_string(r) + ", which is missing");
        }
        return true;
    }

    std::span<const std::uint8_t> in_;
    std::size_t pos_ = 0;
    std::size_t at_ = 0;  // start of the record being read, for messages
    const KnownMembers& known_;
    Limits limits_;
    Stream out_;
    std::map<std::int32_t, ClassMeta> metas_;
    std::set<std::int32_t> ids_;
    std::vector<std::int32_t> refs_;
    std::string error_;
};

}  // namespace

std::optional<Stream> parse(std::span<const std::uint8_t> bytes, const KnownMembers& known, std::string& error,
                            Limits limits) {
    return Parser(bytes, known, limits).run(error);
}

}  // namespace game::nrbf
