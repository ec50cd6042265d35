// SPDX-License-Identifier: Apache-2.0
// Firmware packages for tests: a header record and records that write and read back data
// with every byte value the framing has to stuff.
#pragma once

#include <vector>

#include "firmwarePackage.h"

namespace vexa::firmware::test {

inline PackageRecord headerRecord(quint16 identifier = 0x1230)
{
    PackageRecord header;
    header.dataLength = 5;
    header.data[0] = static_cast<std::uint8_t>(identifier >> 8);
    header.data[1] = static_cast<std::uint8_t>(identifier & 0xFF);
    header.data[2] = 1;  // version 1.8.3
    header.data[3] = 8;
    header.data[4] = 3;
    return header;
}

// count records after the header; record i writes to address i with varying lengths.
inline std::vector<PackageRecord> packageRecords(int count, std::uint8_t write = 0x50, std::uint8_t readBack = 0x51)
{
    std::vector<PackageRecord> records{headerRecord()};
    for (int i = 1; i <= count; ++i) {
        PackageRecord r;
        r.writeCommand = write;
        r.readBackCommand = readBack;
        r.dataLength = static_cast<std::uint8_t>(i % 5 == 0 ? 17 : PackageRecord::kDataSize);
        r.argumentA = static_cast<std::uint8_t>(i >> 8);
        r.argumentB = static_cast<std::uint8_t>(i & 0xFF);
        for (int k = 0; k < PackageRecord::kDataSize; ++k)
            r.data[k] = static_cast<std::uint8_t>((i * 31 + k * 7) ^ (k % 3 == 0 ? 0xF0 : 0xFF));
        records.push_back(r);
    }
    return records;
}

} // namespace vexa::firmware::test
