// SPDX-License-Identifier: Apache-2.0
#include "libraryPath.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace vexa::platform {

// Finds the file of the loaded module that holds a code address, through GetModuleHandleExA on
// Windows or dladdr elsewhere. folderOf cuts such a path down to its folder.
std::string libraryPathOf(const void *address)
{
#if defined(_WIN32)
    HMODULE module = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCSTR>(address), &module))
        return {};
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(module, path, MAX_PATH);
    // A length of MAX_PATH means the name was cut short, so an empty text is returned instead.
    return n > 0 && n < MAX_PATH ? std::string(path, n) : std::string();
#else
    Dl_info info{};
    if (dladdr(address, &info) == 0 || !info.dli_fname)
        return {};
    return info.dli_fname;
#endif
}

std::string folderOf(const std::string &path)
{
    // Either separator counts: "C:\x\a.dll" gives "C:\x", and a bare "a.so" gives "".
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

} // namespace vexa::platform
