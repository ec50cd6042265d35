// portprep: prepares the adapter's driver; see driverInstaller.h.
#include <cstdlib>
#include <iostream>

#include "driverInstaller.h"

int main()
{
    return vexa::driver::portprep(std::cout, [](const std::string &command) { return std::system(command.c_str()); });
}
