// SPDX-License-Identifier: Apache-2.0
#include "library.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace vexa::platform {

// Loads a shared library by path and looks up its exports. load stores the path and then either a
// handle or an error text, and symbol returns null until a load has succeeded.
const char *librarySuffix()
{
#if defined(_WIN32)
    return ".dll";
#elif defined(__APPLE__)
    return ".dylib";
#else
    return ".so";
#endif
}

bool Library::load(const std::string &path)
{
    path_ = path;
    error_.clear();
#if defined(_WIN32)
    handle_ = reinterpret_cast<void *>(LoadLibraryA(path.c_str()));
    if (!handle_)
        error_ = "LoadLibrary failed with code " + std::to_string(GetLastError());
#else
    // RTLD_NOW resolves every symbol when the library is opened, so a missing dependency fails
    // here instead of at a later call.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char *e = dlerror();
        error_ = e ? e : "dlopen failed";
    }
#endif
    return handle_ != nullptr;
}

void *Library::symbol(const char *name) const
{
    if (!handle_)
        return nullptr;
#if defined(_WIN32)
    return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(handle_), name));
#else
    return dlsym(handle_, name);
#endif
}

} // namespace vexa::platform
