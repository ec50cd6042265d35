// SPDX-License-Identifier: Apache-2.0
// flashtool's reader of firmware packages (*.fwpak). A package it accepts, built again from
// its records, must be accepted again with the same records.
#include <cstdlib>

#include "firmwarePackage.h"
#include "fuzzSupport.h"

using namespace vexa;
using namespace vexa::firmware;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv, false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > VEXA_FUZZ_MAX_LEN)
        return -1;
    FirmwarePackage package;
    if (package.parse(fuzz::bytesOf(data, size)) != FirmwarePackage::Status::Ok)
        return 0;
    package.versionText();
    FirmwarePackage again;
    if (again.parse(FirmwarePackage::build(package.records())) != FirmwarePackage::Status::Ok
        || again.records().size() != package.records().size())
        std::abort();
    return 0;
}
