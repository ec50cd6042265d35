// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "packageFixture.h"
#include "progressWindow.h"
#include "updaterWindow.h"

using namespace vexa::firmware;
using Status = FirmwarePackage::Status;

// The fixture gives a header record plus three data records, so four come back; the header's
// identifier bytes 0x12 and 0x30 read as 0x1230 and its bytes 1, 8 and 3 as "1.8.3". Record 2 was
// built with i = 2, so its argumentB is 2 & 0xFF = 2, and its data must match byte for byte. The
// header record, built without setting a write command, counts as a pause.
TEST(FirmwarePackage, ReadsAGoodPackage)
{
    const auto records = test::packageRecords(3);
    QByteArray bytes = FirmwarePackage::build(records);
    // Records take 133 bytes each in these tests, so 100 trailing bytes are less than one record.
    bytes.append(QByteArray(100, '\x55'));  // a trailing part shorter than a record is not read
    FirmwarePackage package;
    ASSERT_EQ(package.parse(bytes), Status::Ok);
    ASSERT_EQ(package.records().size(), 4u);
    EXPECT_EQ(package.deviceIdentifier(), 0x1230);
    EXPECT_EQ(package.versionText(), "1.8.3");
    EXPECT_EQ(package.records()[2].argumentB, 2);
    EXPECT_TRUE(std::equal(records[2].data.begin(), records[2].data.end(), package.records()[2].data.begin()));
    EXPECT_TRUE(package.records()[0].isPause());
}

// Every broken input must give its status and leave the package with no records. The "first byte
// 1" case also breaks the checksum, yet expects UnknownFormat, so the format is judged before the
// checksum.
TEST(FirmwarePackage, RefusesBrokenPackages)
{
    const QByteArray good = FirmwarePackage::build(test::packageRecords(3));
    auto withByte = [&good](int offset, char value) {
        QByteArray b = good;
        b[offset] = value;
        return b;
    };
    auto withRecordByte = [](std::vector<PackageRecord> records, int index, int length, std::uint8_t write) {
        records[index].dataLength = static_cast<std::uint8_t>(length);
        records[index].writeCommand = write;
        return FirmwarePackage::build(records);
    };
    // kMaxRecords + 1 = 5002 pause records: the count alone is what is refused.
    const std::vector<PackageRecord> tooMany(FirmwarePackage::kMaxRecords + 1, test::headerRecord());
    const struct {
        const char *what;
        QByteArray bytes;
        Status status;
    } cases[] = {
        {"empty", QByteArray(), Status::ChecksumError},
        {"shorter than a record", good.left(132), Status::ChecksumError},
        {"truncated inside a record", good.left(2 * 133 + 60), Status::ChecksumError},
        {"first byte 1, even with a bad checksum", withByte(131, 0x7F).replace(0, 1, "\x01"), Status::UnknownFormat},
        {"format level", withByte(FirmwarePackage::kFormatLevelOffset, 1), Status::NewerFormat},
        {"changed data byte", withByte(133 + 40, 0x12), Status::ChecksumError},
        {"changed stored checksum", withByte(132, good[132] ^ 1), Status::ChecksumError},
        {"all zero", QByteArray(3 * 133, '\0'), Status::ChecksumError},
        {"more than 5001 records", FirmwarePackage::build(tooMany), Status::TooManyRecords},
        {"data beyond the record", withRecordByte(test::packageRecords(2), 1, 129, 0x50), Status::UnknownFormat},
        {"write of no data", withRecordByte(test::packageRecords(2), 1, 0, 0x50), Status::UnknownFormat},
    };
    // A fresh package for each case, so records from an earlier parse cannot hide a refusal.
    for (const auto &c : cases) {
        FirmwarePackage package;
        EXPECT_EQ(package.parse(c.bytes), c.status) << c.what;
        EXPECT_TRUE(package.records().empty()) << c.what;
    }
    // Exactly 5001 records is allowed, and a pause may have any length.
    std::vector<PackageRecord> most(FirmwarePackage::kMaxRecords, test::headerRecord());
    // A pause longer than any data record is still accepted, unlike the write record of length 129
    // above.
    most[3].dataLength = 200;
    FirmwarePackage package;
    EXPECT_EQ(package.parse(FirmwarePackage::build(most)), Status::Ok);
}

// The sum covers every byte of the first two records except bytes 131 and 132, which hold the
// stored value high byte first as sum % 65537. For example, a sum of 70000 would be stored as
// 70000 - 65537 = 4463 = 0x116F, that is bytes 0x11 and 0x6F.
TEST(FirmwarePackage, ChecksumLeavesOutTheStoredChecksum)
{
    auto records = test::packageRecords(1);
    QByteArray bytes = FirmwarePackage::build(records);
    std::uint32_t sum = 0;
    for (int i = 0; i < 131; ++i)
        sum += static_cast<std::uint8_t>(bytes[i]);
    for (int i = 133; i < 266; ++i)
        sum += static_cast<std::uint8_t>(bytes[i]);
    // The count 2 makes checksumOf cover 2 * 133 = 266 bytes, matching the second loop's end.
    EXPECT_EQ(FirmwarePackage::checksumOf(bytes, 2), sum);
    EXPECT_EQ((static_cast<std::uint8_t>(bytes[131]) << 8) | static_cast<std::uint8_t>(bytes[132]), sum % 65537);
}

// A missing path and a folder both give CannotRead; only the written package loads as Ok.
TEST(FirmwarePackage, LoadReportsUnreadableFiles)
{
    QTemporaryDir dir;
    FirmwarePackage package;
    EXPECT_EQ(package.load(dir.filePath("missing.fwpak")), Status::CannotRead);
    EXPECT_EQ(package.load(dir.path()), Status::CannotRead);  // a folder
    QFile file(dir.filePath("good.fwpak"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(FirmwarePackage::build(test::packageRecords(2)));
    file.close();
    EXPECT_EQ(package.load(file.fileName()), Status::Ok);
}

TEST(UpdateProgress, StatusAndEstimateTexts)
{
    EXPECT_EQ(statusText(0, 8), "Status: 0.0%");
    EXPECT_EQ(statusText(1, 8), "Status: 12.5%");
    EXPECT_EQ(statusText(2, 3), "Status: 66.7%");
    EXPECT_EQ(statusText(8, 8), "Status: 100.0%");
    EXPECT_EQ(statusText(0, 0), "Status: 0.0%");  // one record: no last index to divide by

    EXPECT_EQ(estimateText(4500), "Estimated time: 0:03");
    EXPECT_EQ(estimateText(97500), "Estimated time: 1:05");
    EXPECT_EQ(estimateText(532 - 266), "Estimated time: 0:00");
    EXPECT_EQ(estimateText(0), "Estimated time: 0:00");
    EXPECT_EQ(estimateText(-900), "Estimated time: 0:00");  // retries used the sum up
    EXPECT_EQ(estimatedSeconds(2000 * 266), 355);
}

// A port is taken only with "-x" and a fourth argument. A positive number n becomes "COMn" and any
// other path is kept as it is; a word or 0 gives no port and portFixed false. Without "-x", a
// third argument such as "5" is ignored.
TEST(FlashtoolCommandLine, PackageAndPortArguments)
{
    const struct {
        QStringList arguments;
        QString package;
        QString port;
        bool fixed;
    } cases[] = {
        {{"flashtool"}, "", "", false},
        {{"flashtool", "a.fwpak"}, "a.fwpak", "", false},
        {{"flashtool", "a.fwpak", "5"}, "a.fwpak", "", false},
        {{"flashtool", "-x"}, "", "", false},
        {{"flashtool", "-x", "a.fwpak"}, "a.fwpak", "", false},
        {{"flashtool", "-x", "a.fwpak", "7"}, "a.fwpak", "COM7", true},
        {{"flashtool", "-x", "a.fwpak", "/dev/ttyUSB0"}, "a.fwpak", "/dev/ttyUSB0", true},
        {{"flashtool", "-x", "a.fwpak", "seven"}, "a.fwpak", "", false},
        {{"flashtool", "-x", "a.fwpak", "0"}, "a.fwpak", "", false},
    };
    // Each expectation prints the argument list, so a failing case can be told apart.
    for (const auto &c : cases) {
        const CommandLine line = parseCommandLine(c.arguments);
        EXPECT_EQ(line.packagePath, c.package) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(line.portName, c.port) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(line.portFixed, c.fixed) << c.arguments.join(' ').toStdString();
    }
}
