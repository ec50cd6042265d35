// SPDX-License-Identifier: Apache-2.0
// A module's skin archive (tar of PNG images). Read twice: with the processor's whole layout,
// and with a layout of one image per list, so that small archives reach the image decoding;
// then the 2x images of both.
#include <array>

#include "fuzzSupport.h"
#include "skin.h"

using namespace vexa;

namespace {

constexpr std::array<const char *, 2> kBackgrounds = {skin::kProcessorBackgrounds[0], nullptr};
constexpr std::array<const char *, 1> kControls = {skin::kProcessorControls[0]};
constexpr std::array<const char *, 1> kLedBar = {skin::kLedBar[0]};
constexpr std::array<const char *, 1> kFont = {skin::kFont[0]};
constexpr skin::Layout kSmallLayout{kBackgrounds, kControls, kLedBar, kFont};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv, false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > VEXA_FUZZ_MAX_LEN)
        return -1;
    const QByteArray bytes = fuzz::bytesOf(data, size);
    Skin small(kSmallLayout);
    small.read(bytes, "input");
    Skin whole(skin::kProcessorLayout);
    whole.read(bytes, "input");
    // The 2x images are decoded when a screen first needs them, as a scaled screen would.
    for (const Skin *skin : {&small, &whole})
        for (const auto *list : {&skin->backgrounds(), &skin->controls(), &skin->ledBar(), &skin->font()})
            for (const platform::ScaledImage &image : *list)
                image.at(2);
    return 0;
}
