// SPDX-License-Identifier: Apache-2.0
#include "firmwarePackage.h"

#include <algorithm>

#include "moduleInterface.h"
#include "userFiles.h"

namespace vexa::firmware {
namespace {

// The record header: write command, read-back command, length, argument A and argument B. 5 + 128
// data bytes make the 133-byte record.
constexpr int kHeaderData = 5;

// Reads the byte as unsigned, so values from 0x80 up are not sign-extended.
std::uint8_t byteAt(const QByteArray &bytes, qsizetype index)
{
    return static_cast<std::uint8_t>(bytes[index]);
}

PackageRecord recordAt(const QByteArray &bytes, int index)
{
    // The record's start in the file, e.g. index 2 starts at byte 266. Callers keep the index
    // below bytes.size() / 133.
    const qsizetype at = static_cast<qsizetype>(index) * PackageRecord::kSize;
    PackageRecord r;
    r.writeCommand = byteAt(bytes, at);
    r.readBackCommand = byteAt(bytes, at + 1);
    r.dataLength = byteAt(bytes, at + 2);
    r.argumentA = byteAt(bytes, at + 3);
    r.argumentB = byteAt(bytes, at + 4);
    // All 128 data bytes are copied, whatever dataLength says.
    std::copy_n(bytes.constData() + at + kHeaderData, PackageRecord::kDataSize, r.data.begin());
    return r;
}

// A record the loader can be sent: its data lies inside the record, and a write carries at
// least one byte (a length byte of 0 would ask for 256).
bool isSendable(const PackageRecord &r)
{
    // A pause is sent nothing, so its length byte is not checked.
    if (r.isPause())
        return true;
    // A longer length would read past the record's 128 data bytes.
    if (r.dataLength > PackageRecord::kDataSize)
        return false;
    // A read-back-only record may have length 0. A write with length 0 is refused because the
    // framing would turn 0 into 256.
    return r.writeCommand == 0 || r.dataLength > 0;
}

} // namespace

FirmwarePackage::Status FirmwarePackage::load(const QString &path)
{
    // The longest package: the most records, and less than one more.
    const qint64 limit = static_cast<qint64>(kMaxRecords + 1) * PackageRecord::kSize - 1;
    const platform::FileContents file = platform::readUserFile(path, limit);
    // Only a file that is too large is reported as too many records; every other read problem is
    // CannotRead.
    if (file.problem == platform::FileProblem::TooLarge)
        return Status::TooManyRecords;
    if (!file.ok())
        return Status::CannotRead;
    return parse(file.bytes);
}

FirmwarePackage::Status FirmwarePackage::parse(const QByteArray &bytes)
{
    // Cleared first, so a failed parse leaves no records of an earlier package.
    records_.clear();
    deviceIdentifier_ = 0;
    version_ = {};
    // Integer division: bytes after the last full record are not part of any record.
    const qsizetype recordCount = bytes.size() / PackageRecord::kSize;
    // Shorter than one record: nothing of the package survived.
    if (recordCount < 1)
        return Status::ChecksumError;
    if (byteAt(bytes, 0) != 0)
        return Status::UnknownFormat;
    if (byteAt(bytes, kFormatLevelOffset) != 0)
        return Status::NewerFormat;
    if (recordCount > kMaxRecords)
        return Status::TooManyRecords;
    const std::uint32_t sum = checksumOf(bytes, static_cast<int>(recordCount));
    // The checksum is stored big-endian at offsets 131 and 132 of record 0.
    const std::uint32_t stored = (byteAt(bytes, kChecksumOffset) << 8) | byteAt(bytes, kChecksumOffset + 1);
    // A sum of 0 is refused even though 0 % 65537 would match a stored 0.
    if (sum == 0 || sum % kChecksumModulus != stored)
        return Status::ChecksumError;

    // The records are collected apart and moved in only once all of them pass, so a refused
    // package leaves records_ empty.
    std::vector<PackageRecord> records;
    records.reserve(recordCount);
    for (int i = 0; i < recordCount; ++i) {
        records.push_back(recordAt(bytes, i));
        if (!isSendable(records.back()))
            return Status::UnknownFormat;
    }
    records_ = std::move(records);
    // Identifier and version sit in record 0's data area: the identifier at bytes 5–6, big-endian,
    // and the version at bytes 7–9.
    deviceIdentifier_ = static_cast<quint16>((byteAt(bytes, 5) << 8) | byteAt(bytes, 6));
    version_ = {byteAt(bytes, 7), byteAt(bytes, 8), byteAt(bytes, 9)};
    return Status::Ok;
}

QString FirmwarePackage::versionText() const
{
    return QStringLiteral("%1.%2.%3").arg(version_[0]).arg(version_[1]).arg(version_[2]);
}

bool FirmwarePackage::isFor(quint16 deviceClass) const
{
    return classMatches(deviceIdentifier_, deviceClass);
}

// Adds up every byte of each record, but record 0 only up to offset 131, so the stored checksum is
// not counted. For example, 2 records sum 131 + 133 = 264 bytes. At most 5001 × 133 × 255 =
// 169608915, so the 32-bit sum cannot overflow.
std::uint32_t FirmwarePackage::checksumOf(const QByteArray &bytes, int recordCount)
{
    std::uint32_t sum = 0;
    for (int i = 0; i < recordCount; ++i) {
        const qsizetype at = static_cast<qsizetype>(i) * PackageRecord::kSize;
        const int end = i == 0 ? kChecksumOffset : PackageRecord::kSize;
        for (int offset = 0; offset < end; ++offset)
            sum += byteAt(bytes, at + offset);
    }
    return sum;
}

QByteArray FirmwarePackage::build(std::vector<PackageRecord> records)
{
    // Zero-filled, so unused data bytes are written as 0.
    QByteArray bytes(static_cast<qsizetype>(records.size()) * PackageRecord::kSize, '\0');
    for (std::size_t i = 0; i < records.size(); ++i) {
        char *at = bytes.data() + i * PackageRecord::kSize;
        const PackageRecord &r = records[i];
        at[0] = static_cast<char>(r.writeCommand);
        at[1] = static_cast<char>(r.readBackCommand);
        at[2] = static_cast<char>(r.dataLength);
        at[3] = static_cast<char>(r.argumentA);
        at[4] = static_cast<char>(r.argumentB);
        std::copy(r.data.begin(), r.data.end(), at + kHeaderData);
    }
    // No records give an empty array, which parse reports as ChecksumError.
    if (!records.empty()) {
        const std::uint32_t sum = checksumOf(bytes, static_cast<int>(records.size()));
        const std::uint32_t stored = sum % kChecksumModulus;
        // These are record 0's data bytes 126 and 127. They are overwritten after the sum, which
        // never counts them.
        bytes[kChecksumOffset] = static_cast<char>((stored >> 8) & 0xFF);
        bytes[kChecksumOffset + 1] = static_cast<char>(stored & 0xFF);
    }
    return bytes;
}

} // namespace vexa::firmware
