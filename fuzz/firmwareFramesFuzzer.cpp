// SPDX-License-Identifier: Apache-2.0
// The firmware loader's replies as they arrive from the adapter: the first byte sets the chunk
// size the rest is fed in (adapters hand over anything from one byte to whole buffers).
#include <algorithm>
#include <cstdlib>
#include <span>

#include "firmwareFraming.h"
#include "fuzzSupport.h"

using namespace vexa;
using namespace vexa::firmware;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv, false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > VEXA_FUZZ_MAX_LEN)
        return -1;
    const size_t chunk = size_t(data[0]) + 1;
    FirmwareFraming framing;
    FirmwareFraming::Buffer copy;
    framing.onFrameReceived = [&] {
        if (framing.count() < -1 || framing.count() >= FirmwareFraming::kBufferSize)
            std::abort();
        framing.copyFrame(copy);
    };
    const std::span<const uint8_t> bytes(data + 1, size - 1);
    for (size_t at = 0; at < bytes.size(); at += chunk)
        framing.feed(bytes.subspan(at, std::min(chunk, bytes.size() - at)));
    return 0;
}
