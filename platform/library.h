// SPDX-License-Identifier: Apache-2.0
// Dynamic library loading and export lookup.
#pragma once

#include <string>

#include "platformExport.h"

namespace vexa::platform {

// The file-name suffix of loadable libraries on this platform (".so", ".dll", ".dylib").
VEXA_PLATFORM_API const char *librarySuffix();

// A loaded library. Loaded privately so that two modules with equal symbol names never bind
// to each other's code. The library is never unloaded: modules stay for the whole process.
class VEXA_PLATFORM_API Library {
public:
    // Returns false and fills error() when the file cannot be loaded.
    bool load(const std::string &path);
    bool isLoaded() const { return handle_ != nullptr; }
    void *symbol(const char *name) const;
    template <typename Fn> Fn function(const char *name) const
    {
        return reinterpret_cast<Fn>(symbol(name));
    }
    const std::string &error() const { return error_; }
    const std::string &path() const { return path_; }

private:
    void *handle_ = nullptr;
    std::string path_;
    std::string error_;
};

} // namespace vexa::platform
