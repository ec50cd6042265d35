// portprep: prepares the adapter's driver; see driverInstaller.h.
#include <QCoreApplication>
#include <cstdlib>
#include <iostream>

#include "driverInstaller.h"
#include "programInfo.h"
#include "translations.h"

namespace {

const char *kHelp =
    "Usage: portprep\n"
    "Gets the USB-to-RS-485 adapter (FTDI, USB vendor 0403) ready. On Linux it checks the\n"
    "driver, the adapter rule and whether you may open each adapter port, and tells how to\n"
    "fix what is missing; on Windows it starts FTDI's driver installer for the system.\n"
    "\n"
    "  -h, --help   show this help and exit\n"
    "  --version    show the version and exit\n";

} // namespace

int main(int argc, char **argv)
{
    if (vexa::platform::answerInfoOption(argc, argv, "portprep", [] { return std::string(kHelp); }))
        return 0;
    QCoreApplication app(argc, argv);
    vexa::platform::installTranslators();
    return vexa::driver::portprep(std::cout, [](const std::string &command) { return std::system(command.c_str()); });
}
