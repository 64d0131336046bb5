/*
 * Provides the logging default and the shared link pointer, returned by reference so it can be
 * replaced.
 */
#include "menus/common/service_link.h"

#include "engine/base/log.h"

namespace game {

void ServiceLink::MoreGames() { engine::log::info("more games: no store page in this build"); }

ServiceLink*& ServiceLink::get() {
    static ServiceLink fallback;
    static ServiceLink* link = &fallback;
    return link;
}

}  // namespace game
