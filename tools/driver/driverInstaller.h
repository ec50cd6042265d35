// SPDX-License-Identifier: Apache-2.0
// portprep: gets the USB-to-RS-485 adapter's driver ready. On Windows it starts FTDI's driver
// installer for the system's processor architecture; on Linux, where the driver is part of the
// kernel, it reports whether the driver is there, whether the package's adapter rule is
// installed and whether the user may open the adapter's port, and says how to fix what is
// missing.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <ostream>
#include <string>

#include "osInfo.h"

namespace vexa::driver {

// Runs a command line through the system's command interpreter and waits for it.
using CommandRunner = std::function<int(const std::string &command)>;

// Prints the installer line and runs the installer that fits the system; silent on systems
// that are not Windows NT 5 or later. The installer's result is not passed on.
void installWindowsDriver(const platform::OsFacts &os, std::ostream &out, const CommandRunner &run);

struct AdapterPort {
    QString path;         // e.g. /dev/ttyUSB0
    QString description;  // e.g. "FT232R USB UART"
    QString group;        // the group owning the device file
    bool accessible = false;     // the user may read and write it now
    bool inGroupNow = false;     // the running session has the group
    bool inGroupListed = false;  // the user database lists the user in the group
};

// The package's udev rule for the adapters, as udev finds it by its file name.
struct AdapterRule {
    enum class State { Missing, Installed, SwitchedOff };
    State state = State::Missing;
    QString path;  // the file udev reads under the rule's name
};

struct LinuxFacts {
    enum class Driver { Loaded, BuiltIn, Available, Missing };
    Driver driver = Driver::Missing;
    QString kernelRelease;
    QString userName;
    QList<AdapterPort> ports;  // ports of FTDI adapters (USB vendor 0403)
    AdapterRule rule;
};

// The folders udev reads rules from, the overriding ones first.
QStringList udevRuleFolders();
// Looks for the adapter rule in these folders: the first file of its name is the one udev
// reads; empty or linked to /dev/null, it switches the rule off.
AdapterRule findAdapterRule(const QStringList &ruleFolders);

LinuxFacts gatherLinuxFacts();
void reportLinux(const LinuxFacts &facts, std::ostream &out);
// Whether the report has nothing to fix: the driver, the rule and a port the user may open,
// every adapter port included.
bool adapterReady(const LinuxFacts &facts);

// The program's exit code: on Linux 0 when the adapter is ready and 1 when the report names
// something to fix, so scripts can tell; on Windows 0 whatever the installer did.
int portprep(std::ostream &out, const CommandRunner &run);

} // namespace vexa::driver
