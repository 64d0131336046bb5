#pragma once
// A texture name that keeps the texture's id, so drawing does not look the name up every
// frame. Setting a name clears the id; the next draw looks it up once. An id belongs to the
// renderer that gave it, and a name no texture had is tried again only once that renderer
// has more textures (textures are never removed, and replacing one keeps its id).
#include "engine/render/render.h"
#include "engine/scene/fields.h"

#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

class TextureName {
public:
    TextureName() = default;
    TextureName(std::string name) : name_(std::move(name)) {}  // NOLINT: reads and writes like its string
    TextureName(const char* name) : name_(name) {}             // NOLINT

    TextureName& operator=(std::string name) {
        if (name != name_) {
            name_ = std::move(name);
            owner_ = nullptr;
        }
        return *this;
    }
    TextureName& operator=(const char* name) { return *this = std::string(name); }

    const std::string& str() const { return name_; }
    operator const std::string&() const { return name_; }  // NOLINT
    bool empty() const { return name_.empty(); }
    friend bool operator==(const TextureName& a, std::string_view b) { return a.name_ == b; }
    friend std::ostream& operator<<(std::ostream& os, const TextureName& n) { return os << n.name_; }

    /// The texture of this name in `renderer`; kNoTexture when it has none.
    TextureId id(const Renderer& renderer) const {
        if (owner_ != &renderer || (id_ == kNoTexture && seen_textures_ != renderer.texture_count())) {
            owner_ = &renderer;
            id_ = name_.empty() ? kNoTexture : renderer.find_texture(name_);
            seen_textures_ = renderer.texture_count();
        }
        return id_;
    }

private:
    std::string name_;
    // The looked-up id, valid while owner_ is set (a name change clears it).
    mutable const Renderer* owner_ = nullptr;
    mutable TextureId id_ = kNoTexture;
    mutable std::size_t seen_textures_ = 0;
};

/// Scene files and reports see a plain string.
template <>
struct FieldTraits<TextureName> {
    static constexpr const char* kind = FieldTraits<std::string>::kind;
    static std::string read(const Json& j, TextureName& out, FieldContext& ctx) {
        std::string s;
        std::string error = FieldTraits<std::string>::read(j, s, ctx);
        if (error.empty()) out = std::move(s);
        return error;
    }
    static Json write(const TextureName& v) { return FieldTraits<std::string>::write(v.str()); }
};

}  // namespace engine
