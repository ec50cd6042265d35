// What every fuzz target shares: the Qt application they run in, set up once, and the input
// as text. Targets are deterministic: each input starts from the same state.
#pragma once

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vexa::fuzz {

// Creates the one application object (offscreen, widgets when asked) and answers every
// message box, so no input ever waits for a click. Call from LLVMFuzzerInitialize.
void startApplication(int *argc, char ***argv, bool widgets);

inline std::string_view textOf(const uint8_t *data, size_t size)
{
    return {reinterpret_cast<const char *>(data), size};
}

inline QByteArray bytesOf(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

} // namespace vexa::fuzz
