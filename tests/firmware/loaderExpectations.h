// SPDX-License-Identifier: Apache-2.0
// What the simulated loader holds after an update, checked against the package.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "firmwareLoader.h"
#include "firmwarePackage.h"

namespace vexa::firmware::test {

// The device holds exactly the package's data, written in the package's order; a record
// sent again after a failure shows as a repeated write.
inline void expectDeviceHolds(const sim::FirmwareLoader &loader, const std::vector<PackageRecord> &records)
{
    using Write = sim::FirmwareLoader::Write;
    std::vector<Write> expected;
    std::map<std::pair<std::uint8_t, std::uint8_t>, std::vector<std::uint8_t>> memory;
    for (const PackageRecord &r : records) {
        if (r.writeCommand == 0)
            continue;
        const std::vector<std::uint8_t> data(r.data.begin(), r.data.begin() + r.dataLength);
        expected.push_back({r.writeCommand, r.argumentA, r.argumentB, data});
        memory[{r.argumentA, r.argumentB}] = data;
    }
    std::vector<Write> writes = loader.writes();
    writes.erase(std::unique(writes.begin(), writes.end()), writes.end());
    EXPECT_EQ(writes, expected);
    EXPECT_EQ(loader.memory(), memory);
}

} // namespace vexa::firmware::test
