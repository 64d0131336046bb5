#pragma once
// How the player logged in; stored as its number under "login_page_authetication_type".
namespace game {

enum class LoginType { GUEST = 0, FACEBOOK = 1, TWITTER = 2 };

}  // namespace game
