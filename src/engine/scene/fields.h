#pragma once
// One field table per component type: the names a scene file may set, their types, and how
// to read them back for reports. The scene loader, the validator and error messages all use
// it. A component declares its table once:
//
//   static void declare(engine::FieldTable<MyComp>& t) {
//       t.field("Speed", &MyComp::Speed).unit("m/s").range(0, 50);  // float, int, bool, string,
//       t.field("Size", &MyComp::Size).positive(100);               //   Vec2/Vec3, Color
//       t.field("Target", &MyComp::Target).required();  // Ref<GameObject> or Ref<SomeComponent>: a path
//       t.field("Clip", &MyComp::Clip);         // Res<T>: a resource name
//       t.action("Pause", &MyComp::Pause);      // an operation buttons may call (SceneCall)
//   }
//
// The modifiers after field() describe the field just declared: its unit, the range every
// number of it must lie in (each element of a vector or list), whether scene data must set
// it, and a short text. The default is what a default-made component holds (see
// ComponentRegistry::defaults), so it is never written twice. Numbers are always finite and
// within their type's range; a value outside the declared range is refused at load.
#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/scene/resources.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

using Json = nlohmann::json;

/// What a field setter may need from the loader: object paths and resources.
class FieldContext {
public:
    virtual ~FieldContext() = default;
    /// Object by path from the scene root ("Hero/Visual"); nullptr when missing.
    virtual GameObject* resolve_object(const std::string& path) = 0;
    virtual Resources& resources() = 0;
    /// Looks up a named action of a component type (scene-bound calls); null when unknown.
    virtual const std::function<void(Component&)>* find_action(const std::string& type, const std::string& action) {
        (void)type;
        (void)action;
        return nullptr;
    }
};

/// Converts one JSON value into T; returns an error text (empty on success).
template <typename T, typename Enable = void>
struct FieldTraits;

template <>
struct FieldTraits<bool> {
    static constexpr const char* kind = "bool";
    static std::string read(const Json& j, bool& out, FieldContext&) {
        if (!j.is_boolean()) return "expected a bool";
        out = j.get<bool>();
        return {};
    }
    static Json write(const bool& v) { return v; }
};

namespace detail {
/// An integer JSON value that an int holds without wrapping round.
inline bool fits_int(const Json& j) {
    if (j.is_number_unsigned()) return j.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    const std::int64_t v = j.get<std::int64_t>();
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}
/// A finite number a float holds (1e39 would become infinity, and NaN spreads through physics).
inline std::string read_float(const Json& j, float& out) {
    if (!j.is_number()) return "expected a number";
    const double d = j.get<double>();
    if (!std::isfinite(d)) return "expected a finite number";
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return j.dump() + " is beyond the float range";
    out = static_cast<float>(d);
    return {};
}
inline std::string read_floats(const Json& j, float* out, std::size_t min_n, std::size_t max_n) {
    if (!j.is_array() || j.size() < min_n || j.size() > max_n) {
        return "expected an array of " + std::to_string(min_n) +
               (min_n == max_n ? "" : " to " + std::to_string(max_n)) + " numbers";
    }
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return "expected numbers in the array";
        if (auto e = read_float(j[i], out[i]); !e.empty()) return e;
    }
    return {};
}
}  // namespace detail

template <>
struct FieldTraits<int> {
    static constexpr const char* kind = "int";
    static std::string read(const Json& j, int& out, FieldContext&) {
        if (!j.is_number_integer()) return "expected an integer";
        if (!detail::fits_int(j)) return j.dump() + " is beyond the int range";
        out = j.get<int>();
        return {};
    }
    static Json write(const int& v) { return v; }
};

template <>
struct FieldTraits<float> {
    static constexpr const char* kind = "float";
    static std::string read(const Json& j, float& out, FieldContext&) {
        return detail::read_float(j, out);
    }
    static Json write(const float& v) { return v; }
};

template <>
struct FieldTraits<std::string> {
    static constexpr const char* kind = "string";
    static std::string read(const Json& j, std::string& out, FieldContext&) {
        if (!j.is_string()) return "expected a string";
        out = j.get<std::string>();
        return {};
    }
    static Json write(const std::string& v) { return v; }
};


template <>
struct FieldTraits<Vec2> {
    static constexpr const char* kind = "vec2";
    static std::string read(const Json& j, Vec2& out, FieldContext&) {
        float v[2] = {0, 0};
        auto e = detail::read_floats(j, v, 2, 2);
        if (e.empty()) out = {v[0], v[1]};
        return e;
    }
    static Json write(const Vec2& v) { return Json::array({v.x, v.y}); }
};

template <>
struct FieldTraits<Vec3> {
    static constexpr const char* kind = "vec3";
    static std::string read(const Json& j, Vec3& out, FieldContext&) {
        float v[3] = {0, 0, 0};
        auto e = detail::read_floats(j, v, 2, 3);
        if (e.empty()) out = {v[0], v[1], v[2]};
        return e;
    }
    static Json write(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
};

template <>
struct FieldTraits<Color> {
    static constexpr const char* kind = "color";
    static std::string read(const Json& j, Color& out, FieldContext&);
    static Json write(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }
};

template <>
struct FieldTraits<Ref<GameObject>> {
    static constexpr const char* kind = "object";
    static std::string read(const Json& j, Ref<GameObject>& out, FieldContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return {};
        }
        if (!j.is_string()) return "expected an object path";
        GameObject* o = ctx.resolve_object(j.get<std::string>());
        if (o == nullptr) return "no object at path '" + j.get<std::string>() + "'";
        out = o->ref();
        return {};
    }
    static Json write(const Ref<GameObject>& r) { return r ? Json(r->path()) : Json(nullptr); }
};

template <typename T>
struct FieldTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static constexpr const char* kind = "component";
    static std::string read(const Json& j, Ref<T>& out, FieldContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return {};
        }
        if (!j.is_string()) return "expected an object path";
        GameObject* o = ctx.resolve_object(j.get<std::string>());
        if (o == nullptr) return "no object at path '" + j.get<std::string>() + "'";
        T* c = o->get_component<T>();
        if (c == nullptr) return "object '" + j.get<std::string>() + "' has no such component";
        out = c->template ref<T>();
        return {};
    }
    static Json write(const Ref<T>& r) { return r ? Json(r->game_object().path()) : Json(nullptr); }
};

template <typename T>
struct FieldTraits<Res<T>> {
    static constexpr const char* kind = "resource";
    static std::string read(const Json& j, Res<T>& out, FieldContext& ctx) {
        if (j.is_null()) {
            out = {};
            return {};
        }
        if (!j.is_string()) return "expected a resource name";
        out.name = j.get<std::string>();
        out.ptr = ctx.resources().template get<T>(out.name);
        if (!out.ptr) return "no resource named '" + out.name + "'";
        return {};
    }
    static Json write(const Res<T>& r) { return r.name.empty() ? Json(nullptr) : Json(r.name); }
};

template <typename T>
struct FieldTraits<std::vector<T>> {
    static constexpr const char* kind = "list";
    static std::string read(const Json& j, std::vector<T>& out, FieldContext& ctx) {
        if (!j.is_array()) return "expected an array";
        std::vector<T> tmp(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            auto e = FieldTraits<T>::read(j[i], tmp[i], ctx);
            if (!e.empty()) return "element " + std::to_string(i) + ": " + e;
        }
        out = std::move(tmp);
        return {};
    }
    static Json write(const std::vector<T>& v) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(FieldTraits<T>::write(e));
        return a;
    }
};

/// Enumerations are stored as their integer value unless a type specialises FieldTraits.
template <typename T>
struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
    static constexpr const char* kind = "enum";
    static std::string read(const Json& j, T& out, FieldContext&) {
        if (!j.is_number_integer()) return "expected an integer enumeration value";
        if (!detail::fits_int(j)) return j.dump() + " is beyond the int range";
        out = static_cast<T>(j.get<int>());
        return {};
    }
    static Json write(const T& v) { return static_cast<int>(v); }
};

/// An operation of a component named in scene data: "Path/To/Object:Component.Action".
/// Resolved when the scene loads (the object, type and action must exist); calling it runs
/// the action on that object's first component of the type, if the object is still alive.
struct SceneCall {
    Ref<GameObject> target;
    std::string component;
    std::string action;
    std::function<void(Component&)> run;

    void operator()() const {
        GameObject* o = target.get();
        if (o == nullptr || !run) return;
        for (const auto& c : o->components()) {
            if (c->type_name() == component) {
                run(*c);
                return;
            }
        }
    }
};

template <>
struct FieldTraits<SceneCall> {
    static constexpr const char* kind = "call";
    static std::string read(const Json& j, SceneCall& out, FieldContext& ctx) {
        if (!j.is_string()) return "expected \"Path:Component.Action\"";
        const std::string s = j.get<std::string>();
        const auto colon = s.rfind(':');
        const auto dot = s.rfind('.');
        if (colon == std::string::npos || dot == std::string::npos || dot < colon) {
            return "expected \"Path:Component.Action\", got '" + s + "'";
        }
        const std::string path = s.substr(0, colon);
        GameObject* o = ctx.resolve_object(path);
        if (o == nullptr) return "no object at path '" + path + "'";
        SceneCall c;
        c.target = o->ref();
        c.component = s.substr(colon + 1, dot - colon - 1);
        c.action = s.substr(dot + 1);
        const auto* run = ctx.find_action(c.component, c.action);
        if (run == nullptr) return "component type '" + c.component + "' has no action '" + c.action + "'";
        c.run = *run;
        out = std::move(c);
        return {};
    }
    static Json write(const SceneCall& c) {
        if (c.component.empty()) return nullptr;  // never bound
        const GameObject* o = c.target.get();
        return (o ? o->path() : std::string("?")) + ":" + c.component + "." + c.action;
    }
};

struct ActionInfo {
    std::string name;
    std::function<void(Component&)> run;
};

/// The numbers a field accepts: lo..hi, with lo itself left out when lo_open (sizes > 0).
struct FieldRange {
    double lo = -std::numeric_limits<double>::infinity();
    double hi = std::numeric_limits<double>::infinity();
    bool lo_open = false;

    bool bounded() const { return std::isfinite(lo) || std::isfinite(hi); }
    bool contains(double v) const { return (lo_open ? v > lo : v >= lo) && v <= hi; }
    /// "0..31", ">= 0", "> 0", "> 0, <= 50", "<= 5"; empty when unbounded.
    std::string text() const;
};

struct FieldInfo {
    std::string name;
    std::string kind;
    std::function<std::string(Component&, const Json&, FieldContext&)> read;
    std::function<Json(const Component&)> write;
    std::string unit;     ///< "m/s", "s", "deg"...; empty when it has none
    FieldRange range;     ///< applies to every number of the value
    bool required = false;
    std::string doc;

    /// The first number of j outside the range, as an error text; empty when all lie inside.
    /// j is a value its traits accepted (a number or a shallow array of numbers).
    std::string check_range(const Json& j) const;
    /// Range check, then conversion into the component: what the loader does per field.
    std::string apply(Component& c, const Json& j, FieldContext& ctx) const {
        if (range.bounded()) {
            if (auto e = check_range(j); !e.empty()) return e;
        }
        return read(c, j, ctx);
    }
};

template <typename C>
class FieldTable {
public:
    /// B is C or one of its bases, so a base class can declare its fields for all heirs.
    template <typename M, typename B>
        requires std::is_base_of_v<B, C>
    FieldTable& field(const char* name, M B::*member) {
        FieldInfo f;
        f.name = name;
        f.kind = FieldTraits<M>::kind;
        f.read = [member](Component& c, const Json& j, FieldContext& ctx) {
            return FieldTraits<M>::read(j, static_cast<C&>(c).*member, ctx);
        };
        f.write = [member](const Component& c) { return FieldTraits<M>::write(static_cast<const C&>(c).*member); };
        fields_.push_back(std::move(f));
        return *this;
    }

    // --- about the field declared last -----------------------------------------------------
    FieldTable& unit(const char* u) { return last([u](FieldInfo& f) { f.unit = u; }); }
    /// lo <= v <= hi.
    FieldTable& range(double lo, double hi) { return last([=](FieldInfo& f) { f.range = {lo, hi, false}; }); }
    /// v >= lo.
    FieldTable& min(double lo) { return last([=](FieldInfo& f) { f.range = {lo, f.range.hi, false}; }); }
    /// 0 < v <= hi (sizes, radii, periods: zero breaks them).
    FieldTable& positive(double hi = std::numeric_limits<double>::infinity()) {
        return last([=](FieldInfo& f) { f.range = {0.0, hi, true}; });
    }
    /// Scene data must set it: the component is useless without.
    FieldTable& required() { return last([](FieldInfo& f) { f.required = true; }); }
    FieldTable& doc(const char* text) { return last([text](FieldInfo& f) { f.doc = text; }); }

    /// An operation without arguments that scene data may bind to (button clicks).
    template <typename B>
        requires std::is_base_of_v<B, C>
    FieldTable& action(const char* name, void (B::*fn)()) {
        actions_.push_back({name, [fn](Component& c) { (static_cast<C&>(c).*fn)(); }});
        return *this;
    }
    std::vector<FieldInfo>& fields() { return fields_; }
    std::vector<ActionInfo>& actions() { return actions_; }

private:
    template <typename F>
    FieldTable& last(F&& set) {
        if (!fields_.empty()) set(fields_.back());
        return *this;
    }

    std::vector<FieldInfo> fields_;
    std::vector<ActionInfo> actions_;
};

}  // namespace engine
