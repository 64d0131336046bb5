#pragma once
#include "level_kit.h"

namespace levelgen {

}  // namespace levelgen
