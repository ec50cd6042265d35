// SPDX-License-Identifier: Apache-2.0
// rs485's reading of the bus: bytes cut into lines (the first byte sets the chunk size the rest
// arrives in), and each line inspected as the bus master does.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzzSupport.h"
#include "lineReader.h"
#include "messageLine.h"

using namespace vexa;
using namespace vexa::rs485;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv, false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > VEXA_FUZZ_MAX_LEN)
        return -1;
    const size_t chunk = size_t(data[0]) * 4 + 1;
    const char *bytes = reinterpret_cast<const char *>(data + 1);
    const size_t count = size - 1;
    LineReader reader(kMaxLineLength);
    std::vector<std::string> lines;
    for (size_t at = 0; at < count; at += chunk)
        reader.feed(bytes + at, std::min(chunk, count - at), lines);
    for (const std::string &line : lines) {
        if (line.size() > kMaxLineLength)
            std::abort();
        const MessageLine message = inspectMessage(line);
        if (!message.complete) {
            const std::string_view last = lastElement(line);
            if (!last.empty())
                inspectMessage(last);
        }
        printableExcerpt(line);
    }
    printableExcerpt(reader.dropPartial());
    reader.takeDropped();
    return 0;
}
