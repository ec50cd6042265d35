// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include "ftdiFinder.h"

using vexa::firmware::FtdiFinder;
using vexa::firmware::SystemPorts;

namespace {

FtdiFinder finderWith(SystemPorts ports)
{
    // The ports are copied into the lambda, so the finder stays usable after the argument is gone.
    return FtdiFinder([ports] { return ports; });
}

} // namespace

TEST(FtdiFinder, ComNumberOfText)
{
    const struct {
        const char *text;
        int number;
    } cases[] = {
        {"USB Serial Port (COM12) [active]", 12},
        {"COM3", 3},
        {"USB Serial Port (COM5)", 5},
        {"ab", 0},
        {"USB Serial Port", 0},          // no "COM", no digit from the third character on
        {"x 7 y", 7},                    // no "COM": digits from the third character on
        {"COM1 (COM2)", 0},              // two numbers are not one number
        {"COM", 0},
        {"", 0},
        {"COM99999999999999", 0},        // does not fit
    };
    for (const auto &c : cases)
        EXPECT_EQ(FtdiFinder::comNumberOf(c.text), c.number) << c.text;
}

TEST(FtdiFinder, PortNameOfKeepsDevicePathsAndBuildsComNames)
{
    // COM numbers become "COM" names; a device path in the label is returned whole; text naming
    // neither gives an empty name.
    EXPECT_EQ(FtdiFinder::portNameOf("USB Serial Port (COM12) [active]"), "COM12");
    EXPECT_EQ(FtdiFinder::portNameOf("FT232R USB UART (/dev/ttyUSB0) [active]"), "/dev/ttyUSB0");
    EXPECT_EQ(FtdiFinder::portNameOf("/dev/serial/by-id/usb-FTDI_FT232R-if00-port0"),
              "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0");
    EXPECT_EQ(FtdiFinder::portNameOf("probably the RS-485 adapter is not installed yet"), "");
}

TEST(FtdiFinder, ListsAreSortedAsTextAndMarkPresentPorts)
{
    const FtdiFinder finder = finderWith({{"COM5", "COM10", "COM1"},
                                     {{"USB Serial Port (COM5)", "COM5"},
                                      {"USB Serial Port (COM10)", "COM10"},
                                      {"USB Serial Port (COM8)", "COM8"}}});
    EXPECT_TRUE(finder.adaptersFound());
    // Sorting is plain text, so "COM10" comes before "COM5".
    EXPECT_EQ(finder.presentPorts(), (QStringList{"COM1", "COM10", "COM5"}));
    // An adapter is marked "[active]" only when its port is among the present ports. COM8 has an
    // adapter entry but no port, so it stays unmarked.
    EXPECT_EQ(finder.adapterList(), (QStringList{"USB Serial Port (COM10) [active]",
                                                 "USB Serial Port (COM5) [active]",
                                                 "USB Serial Port (COM8)"}));
    EXPECT_TRUE(finder.isPresent("USB Serial Port (COM5) [active]"));
    EXPECT_FALSE(finder.isPresent("USB Serial Port (COM8)"));
}

TEST(FtdiFinder, DefaultPortPrefersAPresentAdapter)
{
    // COM7 wins over COM5, which sorts first, because only COM7 is present.
    EXPECT_EQ(finderWith({{"COM7"}, {{"USB Serial Port (COM5)", "COM5"}, {"USB Serial Port (COM7)", "COM7"}}})
                  .defaultPort(),
              "COM7");
    // With no port present, the first adapter in text order is taken: COM5, though COM7 was listed
    // first.
    EXPECT_EQ(finderWith({{}, {{"USB Serial Port (COM7)", "COM7"}, {"USB Serial Port (COM5)", "COM5"}}})
                  .defaultPort(),
              "COM5");
    // A present port without an adapter gives no default and counts as no adapter found.
    EXPECT_EQ(finderWith({{"COM1"}, {}}).defaultPort(), "");
    EXPECT_FALSE(finderWith({{"COM1"}, {}}).adaptersFound());

    const FtdiFinder linux = finderWith({{"/dev/ttyS0", "/dev/ttyUSB1"},
                                    {{"FT232R USB UART (/dev/ttyUSB0)", "/dev/ttyUSB0"},
                                     {"FT232R USB UART (/dev/ttyUSB1)", "/dev/ttyUSB1"}}});
    // ttyUSB1 is picked because it is both present and an adapter; ttyUSB0 is an adapter but not
    // present.
    EXPECT_EQ(linux.defaultPort(), "/dev/ttyUSB1");
}

TEST(FtdiFinder, RefreshRebuildsFromTheSource)
{
    SystemPorts ports{{"COM3"}, {{"USB Serial Port (COM3)", "COM3"}}};
    // The lambda captures ports by reference, so refresh sees the emptied value assigned later.
    FtdiFinder finder([&ports] { return ports; });
    EXPECT_EQ(finder.adapterList().size(), 1);
    ports = {};
    finder.refresh();
    EXPECT_TRUE(finder.adapterList().isEmpty());
    EXPECT_TRUE(finder.presentPorts().isEmpty());
    EXPECT_FALSE(finder.adaptersFound());
}
