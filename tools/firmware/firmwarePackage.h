// SPDX-License-Identifier: Apache-2.0
// A firmware package ("*.fwpak"): 133-byte records, each a write and a read-back command with
// arguments and up to 128 data bytes. Record 0 doubles as the header.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace vexa::firmware {

struct PackageRecord {
    static constexpr int kSize = 133;
    static constexpr int kDataSize = 128;

    std::uint8_t writeCommand = 0;     // 0 = none
    std::uint8_t readBackCommand = 0;  // 0 = none
    std::uint8_t dataLength = 0;
    std::uint8_t argumentA = 0;
    std::uint8_t argumentB = 0;
    std::array<std::uint8_t, kDataSize> data{};

    std::span<const std::uint8_t> validData() const { return {data.data(), dataLength}; }
    bool isPause() const { return writeCommand == 0 && readBackCommand == 0; }
};

class FirmwarePackage {
public:
    static constexpr int kMaxRecords = 5001;
    static constexpr int kFormatLevelOffset = 115;
    static constexpr int kChecksumOffset = 131;
    static constexpr int kChecksumModulus = 65537;

    enum class Status {
        Ok,
        CannotRead,       // file missing, unreadable or not a regular file
        UnknownFormat,    // header byte 0 not 0, or a record the loader cannot be sent
        NewerFormat,      // format level not 0
        ChecksumError,    // also a file shorter than one record
        TooManyRecords,
    };

    // Reads and checks a package file. Status Ok leaves the records in place.
    Status load(const QString &path);
    // Same checks on bytes already in memory.
    Status parse(const QByteArray &bytes);

    const std::vector<PackageRecord> &records() const { return records_; }
    quint16 deviceIdentifier() const { return deviceIdentifier_; }
    // Whether the package is for a device of that class: the family rule the program applies
    // to device classes everywhere.
    bool isFor(quint16 deviceClass) const;
    QString versionText() const;

    // Builds the file bytes of records with a correct checksum in record 0 (tools and tests).
    static QByteArray build(std::vector<PackageRecord> records);
    static std::uint32_t checksumOf(const QByteArray &bytes, int recordCount);

private:
    std::vector<PackageRecord> records_;
    quint16 deviceIdentifier_ = 0;
    std::array<std::uint8_t, 3> version_{};
};

} // namespace vexa::firmware
