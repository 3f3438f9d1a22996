// Sanitizer builds only: the GL driver stays mapped until the process ends. Mesa
// unloads it at exit, and what it still pointed to would then read as leaks of
// unknown origin; kept loaded, only real leaks are reported.
#ifdef CHUCHU_KEEP_GL_DRIVER
#include <dlfcn.h>

namespace {
const bool kept = dlopen(CHUCHU_KEEP_GL_DRIVER, RTLD_LAZY | RTLD_NODELETE) != nullptr;
}  // namespace
#endif
