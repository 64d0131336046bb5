#pragma once
// A background file download: a GET on a worker thread whose body, when the answer has a
// success status, is written to a file (a temporary beside it, then renamed over it, so a
// half-written picture never stands under the real name). The outcome comes back on the
// main thread through the world's queue.
#include "services/net/web_request.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class World;
}

namespace game {

/// ok: the file was written; why: the reason when not. Dropping the returned request
/// cancels it, and `done` is then never called.
std::unique_ptr<net::WebRequest> download_file(engine::World& world, const std::string& url, const std::string& path,
                                               const net::WebOptions& options,
                                               std::function<void(bool ok, const std::string& why)> done);

}  // namespace game
