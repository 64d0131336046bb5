#pragma once
// What the game calls in its outside services (store pages, sharing). The platform layer
// installs its own link; the default only logs, so builds without services stay quiet.
namespace game {

class ServiceLink {
public:
    virtual ~ServiceLink() = default;
    /// Opens the page of the maker's other games.
    virtual void MoreGames();

    /// The installed link (a logging default until a platform layer sets one).
    static ServiceLink*& get();
};

}  // namespace game
