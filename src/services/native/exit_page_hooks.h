#pragma once
// The two ends the exit page is reached by, found through the world: the page itself
// (shown by the hub's ExitPage step) and the promotional picture the hub downloads.
#include <string>

namespace game {

/// The exit page, registered by the page component as the world's instance.
class ExitPageScreen {
public:
    virtual ~ExitPageScreen() = default;
    virtual void ShowExitPage() = 0;
};

/// Where the exit page reads the downloaded picture: the texture's name in the renderer
/// (the hub's gameExitTexture), empty while none is loaded. The hub registers one.
class ExitPictureSource {
public:
    virtual ~ExitPictureSource() = default;
    virtual std::string gameExitTexture() const = 0;
};

/// The house-ad slider's side icon (the hub's more-games slider registers one): hidden while
/// the exit page is up, shown again when the player stays.
class MoreGamesSideIcon {
public:
    virtual ~MoreGamesSideIcon() = default;
    virtual void ShowMenuAdIcon() = 0;
    virtual void ShowMoreGamesSideOff() = 0;
};

}  // namespace game
