#pragma once
// The window's icon: packaging/icons/mergefight-128.png, embedded at build time.
#include <cstddef>

namespace app::embedded {

extern const unsigned char kWindowIcon[];
extern const std::size_t kWindowIconSize;

}  // namespace app::embedded
