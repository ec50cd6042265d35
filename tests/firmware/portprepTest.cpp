#include <gtest/gtest.h>

#include <sstream>

#include "driverInstaller.h"

using namespace vexa::driver;
using vexa::platform::OsFacts;

TEST(Portprep, StartsTheInstallerThatFitsTheSystem)
{
    const struct {
        OsFacts os;
        std::string output;
        std::vector<std::string> commands;
    } cases[] = {
        {{10, "x86_64", "winnt"}, "Installing x64 driver...\n\n", {"CDM_x64_Setup.exe /Q"}},
        {{6, "i386", "winnt"}, "Installing x86 driver...\n\n", {"CDM_Setup.exe /Q"}},
        {{10, "arm64", "winnt"}, "Installing x86 driver...\n\n", {"CDM_Setup.exe /Q"}},
        {{5, "x86_64", "winnt"}, "Installing x64 driver...\n\n", {"CDM_x64_Setup.exe /Q"}},
        {{4, "x86_64", "winnt"}, "", {}},  // older than major version 5
        {{0, "", ""}, "", {}},             // no version information
        {{6, "x86_64", "linux"}, "", {}},  // not the NT family
    };
    for (const auto &c : cases) {
        std::ostringstream out;
        std::vector<std::string> commands;
        installWindowsDriver(c.os, out, [&commands](const std::string &command) {
            commands.push_back(command);
            return 1;  // a failing installer changes nothing
        });
        EXPECT_EQ(out.str(), c.output) << c.os.majorVersion << ' ' << c.os.architecture;
        EXPECT_EQ(commands, c.commands) << c.os.majorVersion << ' ' << c.os.architecture;
    }
}

TEST(Portprep, ReportsDriverAndPortAccessWithTheFix)
{
    using Driver = LinuxFacts::Driver;
    const AdapterPort ready{"/dev/ttyUSB0", "FT232R USB UART", "dialout", true, true, true};
    const AdapterPort notInGroup{"/dev/ttyUSB1", "FT232R USB UART", "dialout", false, false, false};
    const AdapterPort needsLogin{"/dev/ttyUSB2", "", "uucp", false, false, true};
    const AdapterPort rootOnly{"/dev/ttyUSB3", "", "root", false, false, false};
    const struct {
        const char *what;
        LinuxFacts facts;
        std::vector<std::string> expected;
        std::vector<std::string> absent;
    } cases[] = {
        {"ready", {Driver::Loaded, "6.1.0", "ana", {ready}},
         {"Driver ftdi_sio: loaded.", "/dev/ttyUSB0 (FT232R USB UART): ready"}, {"Fix"}},
        {"not in the group", {Driver::Loaded, "6.1.0", "ana", {notInGroup}},
         {"/dev/ttyUSB1 (FT232R USB UART): you may not open it (it belongs to group dialout).",
          "sudo usermod -aG dialout ana", "log out and in again"},
         {"udev"}},
        {"in the group since the last login", {Driver::BuiltIn, "6.1.0", "ana", {needsLogin}},
         {"built into the kernel", "already in group uucp; log out and in again"}, {"usermod"}},
        {"only root may open it", {Driver::Available, "6.1.0", "ana", {rootOnly}},
         {"loads it when the adapter is plugged in", "ATTRS{idVendor}==\"0403\"", "GROUP=\"dialout\"",
          "udevadm control --reload-rules", "sudo usermod -aG dialout ana"},
         {}},
        {"no driver, no adapter", {Driver::Missing, "6.1.0-13-amd64", "ana", {}},
         {"Driver ftdi_sio: not found.", "linux-image-6.1.0-13-amd64", "linux-modules-extra-6.1.0-13-amd64",
          "No adapter found. Plug it in once the driver is installed"},
         {"Adapter ports"}},
        {"no adapter", {Driver::Loaded, "6.1.0", "ana", {}}, {"No adapter found. Plug it in and run"}, {}},
    };
    for (const auto &c : cases) {
        std::ostringstream out;
        reportLinux(c.facts, out);
        for (const std::string &text : c.expected)
            EXPECT_NE(out.str().find(text), std::string::npos) << c.what << ": " << text << "\n" << out.str();
        for (const std::string &text : c.absent)
            EXPECT_EQ(out.str().find(text), std::string::npos) << c.what << ": " << text << "\n" << out.str();
    }
}

#if !defined(_WIN32)
TEST(Portprep, RunsOnThisSystemAndAlwaysEndsWithZero)
{
    std::ostringstream out;
    int runs = 0;
    EXPECT_EQ(portprep(out, [&runs](const std::string &) { return ++runs; }), 0);
    EXPECT_NE(out.str().find("ftdi_sio"), std::string::npos);
    EXPECT_EQ(runs, 0);  // Linux starts nothing
}
#endif
