/*
 * Keeps the shared link, returned by reference so that assigning replaces it.
 */
#include "menus/common/menu_link.h"

namespace game {

MenuLink*& MenuLink::get() {
    static MenuLink fallback;
    static MenuLink* link = &fallback;
    return link;
}

}  // namespace game
