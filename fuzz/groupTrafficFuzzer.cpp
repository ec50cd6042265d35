// SPDX-License-Identifier: Apache-2.0
// GroupTraffic::split, the host's cutting of a group's text into each processor's part. When it
// splits, every processor reads from its slice exactly what it reads from the whole text (the
// modules' settings reader in DEVICE_LOAD mode 13: the same elements with the same attributes,
// the same alias, refused or not alike), a processor without a slice reads nothing from the
// whole text, and a slice split again gives itself back.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "fuzzSupport.h"
#include "groupTraffic.h"
#include "settingsReader.h"

using namespace vexa;

namespace {

// The attributes the processor and group settings read; the elements a processor is handed
// are compared by these.
constexpr const char *kAttributeNames[] = {
    "activechannel", "alias", "ch1", "ch2", "channel", "delaytime", "enabled", "freq", "gain", "id",
    "ingain1", "ingain2", "inv", "inv1", "inv2", "link", "link1", "mute", "name", "nr", "on", "on1",
    "on2", "preset", "q", "standby", "version", "visible", "xpos", "ypos",
};
constexpr int kAttributesRead = 64;
// The device element's attributes that name its ID, as the reader looks for them.
constexpr int kDeviceAttributes = 4;

struct Reading {
    bool accepted = false;
    std::string alias;
    std::vector<std::string> elements;
    bool operator==(const Reading &) const = default;
};

SettingsTextReader reader;

Reading readAs(std::string_view text, int id)
{
    Reading r;
    DeviceSelection selection;
    selection.multiDevice = true;
    selection.id = id;
    r.accepted = reader.read(text, selection, [&](const SettingsElement &element) {
        std::string seen = element.name();
        const SettingsAttributes attributes = element.attributes(kAttributesRead);
        for (const char *name : kAttributeNames) {
            std::string value;
            if (attributes.text(name, value, std::string::npos))
                seen += std::string(" ") + name + "=" + value;
        }
        r.elements.push_back(std::move(seen));
    });
    if (!r.accepted)
        r.elements.clear();
    r.alias = reader.alias();
    return r;
}

// The IDs the reader finds on device elements, read as it reads them.
std::set<int> idsNamed(std::string_view text)
{
    std::set<int> ids;
    DeviceSelection everything;
    everything.element = "";
    reader.read(text, everything, [&](const SettingsElement &element) {
        int id = -1;
        if (element.name() == "device" && element.attributes(kDeviceAttributes).integer("id", id) && id >= 1 && id <= 254)
            ids.insert(id);
    });
    return ids;
}

[[noreturn]] void fault(const std::string &what, int id)
{
    std::fprintf(stderr, "group traffic, ID %d: %s\n", id, what.c_str());
    std::abort();
}

GroupTraffic *traffic = nullptr;
GroupTraffic *again = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv, false);
    traffic = new GroupTraffic;
    again = new GroupTraffic;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > VEXA_FUZZ_MAX_LEN)
        return -1;
    const std::string_view text = fuzz::textOf(data, size);
    if (!traffic->split(text))
        return 0;   // the whole text goes to every processor
    std::set<int> ids = idsNamed(text);
    for (int id = 1; id <= 254; ++id)
        if (traffic->textFor(id))
            ids.insert(id);
    for (int id : ids) {
        const std::string *slice = traffic->textFor(id);
        const Reading whole = readAs(text, id);
        if (!slice) {
            if (!whole.elements.empty() || !whole.alias.empty())
                fault("no slice, but the whole text has elements for it", id);
            continue;
        }
        if (!(readAs(*slice, id) == whole))
            fault("its slice reads otherwise than the whole text", id);
        if (!again->split(*slice) || !again->textFor(id) || *again->textFor(id) != *slice)
            fault("its slice split again does not give itself back", id);
    }
    return 0;
}
