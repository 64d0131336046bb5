#pragma once
// Resources loaded by name (templates such as "Sparkle" or "Props/Crate", audio clips, sprites).
// Each resource type has a loader; a loaded resource is kept for the run.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>

namespace engine {

/// A named resource reference as a scene field: the name is data, ptr is filled on load.
template <typename T>
struct Res {
    std::string name;
    std::shared_ptr<const T> ptr;

    explicit operator bool() const { return static_cast<bool>(ptr); }
    const T* operator->() const { return ptr.get(); }
    const T& operator*() const { return *ptr; }
};

class Resources {
public:
    using Loader = std::function<std::shared_ptr<const void>(const std::string& name)>;

    /// Registers how resources of type T are made from a name (e.g. read a file).
    template <typename T>
    void set_loader(std::function<std::shared_ptr<const T>(const std::string&)> loader) {
        loaders_[std::type_index(typeid(T))] = [loader = std::move(loader)](const std::string& n) {
            return std::static_pointer_cast<const void>(loader(n));
        };
    }
    /// Adds a ready resource under a name.
    template <typename T>
    void add(const std::string& name, std::shared_ptr<const T> res) {
        cache_[{std::type_index(typeid(T)), name}] = std::move(res);
    }
    /// The resource, loading it on first use; nullptr when it does not exist.
    template <typename T>
    std::shared_ptr<const T> get(const std::string& name) {
        return std::static_pointer_cast<const T>(get_raw(std::type_index(typeid(T)), name));
    }
    std::shared_ptr<const void> get_raw(std::type_index type, const std::string& name);

private:
    std::map<std::type_index, Loader> loaders_;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>> cache_;
};

}  // namespace engine
