#pragma once
// The running executable's build id (the linker's note), as hex: it changes whenever the
// program does, so it keys anything the program made and kept on disk.
#include <string>

namespace app {

/// Empty when the executable carries no build id.
std::string executable_build_id();

}  // namespace app
