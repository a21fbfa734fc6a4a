// The window tests run the system's graphics and desktop libraries, which keep a few allocations
// until the process ends. The software GL driver is held loaded so that the leak checker can name
// its allocations (once unloaded they show as unknown code), and those libraries are excused.
#include <dlfcn.h>

#include <initializer_list>

namespace {
struct KeepGraphicsDriverLoaded {
  KeepGraphicsDriverLoaded() {
    for (const char* path : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "swrast_dri.so"}) {
      if (dlopen(path, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE)) break;
    }
  }
} gKeepGraphicsDriverLoaded;
}  // namespace

extern "C" const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\n"
         "leak:libLLVM\n"
         "leak:libdbus-1.so\n"
         "leak:libX11.so\n"
         "leak:libGLX_mesa.so\n";
}
