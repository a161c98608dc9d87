#include "app/headless/Screenshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace app {

ScreenshotFunction& ScreenshotHook() {
  static ScreenshotFunction hook;
  return hook;
}

namespace {

// True when `file` is a regular file whose last 12 bytes are a PNG's IEND chunk.
bool EndsAsPng(const std::string& file, std::string& error) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    error = std::string("the file cannot be read back: ") + std::strerror(errno);
    return false;
  }
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 12;
  char tail[12] = {};
  ok = ok && ::pread(fd, tail, sizeof tail, st.st_size - 12) == static_cast<ssize_t>(sizeof tail);
  ::close(fd);
  // An IEND chunk: zero length, the type, and its fixed CRC.
  static const char kIend[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', '\xAE', '\x42', '\x60', '\x82'};
  if (!ok || std::memcmp(tail, kIend, sizeof tail) != 0) {
    error = "the PNG file was not written whole (is the disk full?)";
    return false;
  }
  return true;
}

}  // namespace

bool TakeScreenshot(engine::World& world, const std::string& file, std::string& error) {
  struct stat st;
  if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    error = "not a regular file";
    return false;
  }
  if (!ScreenshotHook()(world, file, error)) return false;
  return EndsAsPng(file, error);
}

}  // namespace app
