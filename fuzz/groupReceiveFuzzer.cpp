// SPDX-License-Identifier: Apache-2.0
// A group module (octalink, loaded from the plugin folder as group_load loads it) fed what the
// host hands every instance: the device list (DEVICE_LIST_UPDATE: IDs in use or not, names with
// or without their zero) and replies from the bus (DEVICE_PUTXML). The input is a count of list
// entries, each an ID byte, an in-use byte and the 20 bytes of the name field, then the replies,
// one a line. The group (one instance for the run) loads its text with remote sends to 64
// outputs anew for every input; then an edit of every control goes out.
// Checked:
// - replies change nothing of the group's settings (its saved text stays the same);
// - the sends window names each ID in use as the list does (the name's device characters to its
//   zero, at most 16 of them shown whole) and every other ID as unused;
// - the edit goes to exactly the IDs in use that the group sends to.
#include <QApplication>
#include <QTableWidget>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "deviceModule.h"
#include "deviceText.h"
#include "fuzzSupport.h"
#include "groupTexts.h"
#include "moduleInterface.h"
#include "xmlScanner.h"

using namespace vexa;

namespace {

fuzz::DeviceModule *module = nullptr;
constexpr int kNameField = sizeof(DeviceListEntry::name);

[[noreturn]] void fault(const std::string &what)
{
    std::fprintf(stderr, "group receive: %s\n", what.c_str());
    std::abort();
}

std::string saved(const DeviceExports &device)
{
    std::string text(kSaveFileBufferSize, '\0');
    if (device.save(text.data(), fuzz::DeviceModule::kId, ModeWholeSettings) != 1)
        fault("DEVICE_SAVE failed");
    text.resize(std::char_traits<char>::length(text.c_str()));
    return text;
}

// The IDs of the device elements of a remote-send text.
std::set<int> idsIn(std::string_view text)
{
    std::set<int> ids;
    platform::XmlScanner xml;
    xml.load(text);
    while (xml.scan())
        if ((xml.part() == platform::XmlPart::StartTag || xml.part() == platform::XmlPart::EmptyTag) && xml.name() == "device")
            if (const std::string *id = xml.attribute("id"))
                ids.insert(std::stoi(*id));
    return ids;
}

// What the sends window shows in the name column, for each control's page.
void checkNames(const std::vector<DeviceListEntry> &list)
{
    QWidget *window = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("remoteSends"))
            window = w;
    if (!window)
        fault("no sends window");
    for (int c = 1; c <= fuzz::kGroupControls; ++c) {
        const auto *grid = window->findChild<QTableWidget *>(QStringLiteral("list") + QString::number(c));
        if (!grid)
            fault("no sends page for control " + std::to_string(c));
        for (int id = 1; id <= kDeviceListEntries; ++id) {
            const DeviceListEntry &entry = list[size_t(id - 1)];
            const QTableWidgetItem *item = grid->item(id - 1, 0);
            const QString shown = item ? item->text() : QString();
            if (!entry.inUse) {
                if (shown != QStringLiteral("Device ") + QString::number(id))
                    fault("ID " + std::to_string(id) + " is not in use but shown as " + shown.toStdString());
                continue;
            }
            const std::string_view name(entry.name, size_t(fieldLength(entry.name, kNameField)));
            const bool whole = name.size() <= 16;
            if ((whole && shown.size() != qsizetype(name.size())) || shown.size() > qsizetype(name.size()))
                fault("ID " + std::to_string(id) + "'s name is not shown at its length");
            for (qsizetype i = 0; i < shown.size(); ++i) {
                const char c = name[size_t(i)];
                const QChar expected = isDeviceCharacter(c) ? QChar(uchar(c)) : QChar('?');
                if (shown[i] != expected)
                    fault("ID " + std::to_string(id) + "'s name is shown otherwise");
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv, true);
    module = new fuzz::DeviceModule("octalink");
    // One instance for the whole run: creating eight controls' windows would take most of each
    // input's time, and every input loads the group's whole text and device list anew.
    module->create(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > VEXA_FUZZ_MAX_LEN)
        return -1;
    const DeviceExports &device = module->exports();
    const int32_t id = fuzz::DeviceModule::kId;

    // The device list: exactly its size, so a read beyond it is caught.
    std::vector<DeviceListEntry> list(kDeviceListEntries);
    size_t at = 1;
    for (int n = 0; n < data[0] && at + 2 + kNameField <= size; ++n, at += 2 + kNameField) {
        const int entryId = data[at];
        if (entryId < 1 || entryId > kDeviceListEntries)
            continue;
        DeviceListEntry &entry = list[size_t(entryId - 1)];
        entry.inUse = data[at + 1] % 2;
        std::copy(data + at + 2, data + at + 2 + kNameField, entry.name);
    }

    if (device.load(fuzz::groupWithSends().c_str(), id, ModeWholeSettings) != 1)
        fault("the group's text was refused");
    device.listUpdate(list.data(), id);
    checkNames(list);

    const std::string before = saved(device);
    const std::string_view replies = fuzz::textOf(data + at, size - at);
    for (size_t start = 0; start < replies.size();) {
        size_t end = replies.find('\n', start);
        if (end == std::string_view::npos)
            end = replies.size();
        device.putXml(std::string(replies.substr(start, end - start)).c_str(), id);
        start = end + 1;
    }
    if (saved(device) != before)
        fault("a reply changed the group's settings");

    if (device.load(fuzz::everyGainEdited().c_str(), id, ModeGroupTraffic) != 1)
        fault("the edit was refused");
    std::string buffer(kGroupBufferSize, '\0');
    std::set<int> reached;
    if (device.poll(1, id) == 1) {
        device.buffer(buffer.data(), id);
        reached = idsIn(buffer.c_str());
    }
    std::set<int> expected;
    for (int target : fuzz::groupSendTargets())
        if (list[size_t(target - 1)].inUse)
            expected.insert(target);
    if (reached != expected)
        fault("the edit went to " + std::to_string(reached.size()) + " IDs, not to the " + std::to_string(expected.size())
              + " in use that the group sends to");
    return 0;
}
