// SPDX-License-Identifier: Apache-2.0
// portprep: prepares the adapter's driver; see driverInstaller.h.
#include <QCoreApplication>
#include <cstdlib>
#include <iostream>

#include "driverInstaller.h"
#include "programInfo.h"
#include "translations.h"

// Hands the adapter check to portprep and uses its result as the exit status, unless the command
// line ends the program first.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    vexa::platform::installTranslators();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Gets the USB-to-RS-485 adapter (FTDI, USB vendor 0403) ready. On Linux it checks the\n"
        "driver, the adapter rule and whether you may open each adapter port, and tells how to\n"
        "fix what is missing; on Windows it starts FTDI's driver installer for the system."));
    // The lambda supplies the exit-status text for the help output. The text promises 2 for a
    // wrong command line and the 0 or 1 that portprep returns.
    const vexa::platform::CommandLineRules rules{"portprep", 0, false, [] {
        return QStringLiteral("Exit status: 0 when the adapter is ready, 1 when something needs fixing, 2 when\n"
                              "the command line is wrong.\n");
    }};
    // A value here means the command line was already handled or rejected, and the program ends
    // with that code. An empty result goes on to the adapter check.
    if (const auto exitCode = vexa::platform::parseCommandLine(parser, vexa::platform::argumentList(argc, argv), rules))
        return *exitCode;
    // std::system passes the command to the system's command interpreter and waits for it, which
    // is what CommandRunner expects.
    return vexa::driver::portprep(std::cout, [](const std::string &command) { return std::system(command.c_str()); });
}
