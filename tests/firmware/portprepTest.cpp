// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sstream>

#include "adapterRule.h"
#include "driverInstaller.h"

using namespace vexa::driver;
using vexa::platform::OsFacts;

// From NT major version 5 up, x86_64 gets the x64 installer and any other architecture, arm64
// included, the x86 one. Below 5, with no version, or outside the NT family, nothing is printed or
// run.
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
        // The runner is injected, so no installer really starts; it records each command and
        // reports failure.
        installWindowsDriver(c.os, out, [&commands](const std::string &command) {
            commands.push_back(command);
            return 1;  // a failing installer changes nothing
        });
        // A failing installer changes nothing, so the printed text must be the same as on success.
        EXPECT_EQ(out.str(), c.output) << c.os.majorVersion << ' ' << c.os.architecture;
        EXPECT_EQ(commands, c.commands) << c.os.majorVersion << ' ' << c.os.architecture;
    }
}

// Each case looks for text the report must contain and text it must not, then checks adapterReady.
// adapterReady holds only for the first case: one port that is not open to the user, a
// switched-off rule, or no adapter at all each leaves something to fix.
TEST(Portprep, ReportsDriverAndPortAccessWithTheFix)
{
    using Driver = LinuxFacts::Driver;
    const AdapterRule installed{AdapterRule::State::Installed, "/usr/lib/udev/rules.d/60-vexa-rs485-adapters.rules"};
    // A rule built with no arguments is reported as not installed.
    const AdapterRule missing{};
    const AdapterPort ready{"/dev/ttyUSB0", "FT232R USB UART", "dialout", true, true, true};
    const AdapterPort notInGroup{"/dev/ttyUSB1", "FT232R USB UART", "dialout", false, false, false};
    // With only the third flag set, the user is in the port's group but must log in again; the
    // report then suggests no usermod.
    const AdapterPort needsLogin{"/dev/ttyUSB2", "", "uucp", false, false, true};
    const AdapterPort rootOnly{"/dev/ttyUSB3", "", "root", false, false, false};
    const struct {
        const char *what;
        LinuxFacts facts;
        std::vector<std::string> expected;
        std::vector<std::string> absent;
        bool ready;  // nothing to fix: the program ends with 0
    } cases[] = {
        {"ready", {Driver::Loaded, "6.1.0", "ana", {ready}, installed},
         {"Driver ftdi_sio: loaded.", "Adapter rule: installed (/usr/lib/udev/rules.d/60-vexa-rs485-adapters.rules)",
          "/dev/ttyUSB0 (FT232R USB UART): ready"},
         {"Fix"}, true},
        {"not in the group", {Driver::Loaded, "6.1.0", "ana", {notInGroup}, installed},
         {"/dev/ttyUSB1 (FT232R USB UART): you may not open it (it belongs to group dialout).",
          "sudo usermod -aG dialout ana", "log out and in again"},
         {"udevadm"}, false},
        {"in the group since the last login", {Driver::BuiltIn, "6.1.0", "ana", {needsLogin}, installed},
         {"built into the kernel", "already in group uucp; log out and in again"}, {"usermod"}, false},
        {"only root may open it, no rule", {Driver::Available, "6.1.0", "ana", {rootOnly}, missing},
         {"loads it when the adapter is plugged in", "Adapter rule 60-vexa-rs485-adapters.rules: not installed.",
          "/etc/udev/rules.d/60-vexa-rs485-adapters.rules", "ATTRS{idVendor}==\"0403\"", "GROUP=\"dialout\"",
          "ATTR{latency_timer}=\"1\"", "ENV{ID_MM_DEVICE_IGNORE}=\"1\"", "udevadm control --reload-rules",
          "install the adapter rule (see above)", "sudo usermod -aG dialout ana"},
         {"# "}, false},
        {"only root may open it, rule installed after plugging in", {Driver::Loaded, "6.1.0", "ana", {rootOnly}, installed},
         {"Adapter rule: installed", "plug the adapter in again, or run sudo udevadm trigger",
          "sudo usermod -aG dialout ana"},
         {"not installed", "GROUP="}, false},
        {"a second port not open to the user", {Driver::Loaded, "6.1.0", "ana", {ready, notInGroup}, installed},
         {"ready, you may open it", "/dev/ttyUSB1 (FT232R USB UART): you may not open it"}, {}, false},
        {"rule switched off", {Driver::Loaded, "6.1.0", "ana", {ready},
                               {AdapterRule::State::SwitchedOff, "/etc/udev/rules.d/60-vexa-rs485-adapters.rules"}},
         {"Adapter rule: switched off by /etc/udev/rules.d/60-vexa-rs485-adapters.rules.",
          "sudo rm /etc/udev/rules.d/60-vexa-rs485-adapters.rules", "ready, you may open it"},
         {"GROUP="}, false},
        {"no driver, no adapter", {Driver::Missing, "6.1.0-13-amd64", "ana", {}, installed},
         {"Driver ftdi_sio: not found.", "linux-image-6.1.0-13-amd64", "linux-modules-extra-6.1.0-13-amd64",
          "No adapter found. Plug it in once the driver is installed"},
         {"Adapter ports"}, false},
        {"no adapter", {Driver::Loaded, "6.1.0", "ana", {}, installed}, {"No adapter found. Plug it in and run"}, {}, false},
    };
    // On failure, the case name, the text searched for and the whole report are printed.
    for (const auto &c : cases) {
        std::ostringstream out;
        reportLinux(c.facts, out);
        for (const std::string &text : c.expected)
            EXPECT_NE(out.str().find(text), std::string::npos) << c.what << ": " << text << "\n" << out.str();
        for (const std::string &text : c.absent)
            EXPECT_EQ(out.str().find(text), std::string::npos) << c.what << ": " << text << "\n" << out.str();
        // This is the test's flag that nothing is left to fix.
        EXPECT_EQ(adapterReady(c.facts), c.ready) << c.what;
    }
}

// udev reads the first file of a name in its folders, /etc before /usr/lib; an empty one or a
// link to /dev/null switches the rule of that name off.
TEST(Portprep, FindsTheAdapterRuleAsUdevReadsIt)
{
    QTemporaryDir root;
    const QString etc = root.filePath("etc"), usr = root.filePath("usr");
    ASSERT_TRUE(QDir().mkpath(etc) && QDir().mkpath(usr));
    const QString name = QString::fromLatin1(kAdapterRuleName);
    auto write = [&](const QString &folder, const QByteArray &text) {
        QFile file(QDir(folder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    using State = AdapterRule::State;

    // Neither folder holds the file, so the rule is Missing.
    EXPECT_EQ(findAdapterRule({etc, usr}).state, State::Missing);
    // Only /usr has the rule, so that copy is the one found.
    write(usr, kAdapterRuleText);
    AdapterRule rule = findAdapterRule({etc, usr});
    EXPECT_EQ(rule.state, State::Installed);
    EXPECT_EQ(rule.path, QDir(usr).filePath(name));

    // A link to /dev/null in etc masks the usr copy, and the path names the etc file.
    ASSERT_TRUE(QFile::link("/dev/null", QDir(etc).filePath(name)));
    rule = findAdapterRule({etc, usr});
    EXPECT_EQ(rule.state, State::SwitchedOff);
    EXPECT_EQ(rule.path, QDir(etc).filePath(name));

    ASSERT_TRUE(QFile::remove(QDir(etc).filePath(name)));
    // An empty file in etc switches the rule off just as the link did.
    write(etc, "");
    EXPECT_EQ(findAdapterRule({etc, usr}).state, State::SwitchedOff);
    // A non-empty file in etc wins even though its text differs from kAdapterRuleText; the content
    // is not compared.
    write(etc, "# the administrator's own copy\n");
    rule = findAdapterRule({etc, usr});
    EXPECT_EQ(rule.state, State::Installed);
    EXPECT_EQ(rule.path, QDir(etc).filePath(name));
}

#if !defined(_WIN32)
TEST(Portprep, RunsOnThisSystemAndEndsWithOneWhenSomethingNeedsFixing)
{
    std::ostringstream out;
    int runs = 0;
    // The exit code must be 0 exactly when the facts gathered on this machine leave nothing to
    // fix. The runner counts its calls, so a started installer would show up in runs.
    EXPECT_EQ(portprep(out, [&runs](const std::string &) { return ++runs; }), adapterReady(gatherLinuxFacts()) ? 0 : 1);
    EXPECT_NE(out.str().find("ftdi_sio"), std::string::npos);
    EXPECT_EQ(runs, 0);  // Linux starts nothing
}
#endif
