#include "engine/scene/resources.h"

namespace engine {

std::shared_ptr<const void> Resources::get_raw(std::type_index type, const std::string& name) {
    auto key = std::make_pair(type, name);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    auto lit = loaders_.find(type);
    if (lit == loaders_.end()) return nullptr;
    auto res = lit->second(name);
    if (res) cache_[key] = res;  // misses are not cached: a later registration may add it
    return res;
}

}  // namespace engine
