/*
 * Holds the one hook in a function-local static, empty until something is assigned through the
 * returned reference.
 */
#include "app/headless/Screenshot.h"

namespace app {

ScreenshotFunction& ScreenshotHook() {
  static ScreenshotFunction hook;
  return hook;
}

}  // namespace app
