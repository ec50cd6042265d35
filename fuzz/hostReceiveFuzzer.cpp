// SPDX-License-Identifier: Apache-2.0
// The host's routing of what the communication module receives (TrafficLoop::receive) and its
// scan replies (parseScanReply, handleScanReply), over the host's test modules: no window, every
// module call recorded. The input is lines, each handed over as one message; then the update
// tick creates what the scans found. Checked:
// - each top-level element of a message reaches at most the instance its own start tag names,
//   once, through that instance's module, as the text the message was (to the length the host
//   reads);
// - a whole element (not a scan) with the ID of an instance in use reaches that instance;
// - a scan reply changes the device table only at the ID it names, and only where it was free,
//   taking the module that serves its class and generation (or the null module); its fields
//   read back as its digits;
// - the update tick creates exactly the devices the scans added, each once.
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>

#include "deviceInstances.h"
#include "fuzzSupport.h"
#include "hexNumber.h"
#include "messageLine.h"
#include "moduleCallbacks.h"
#include "scan.h"
#include "testRecorder.h"
#include "trafficLoop.h"
#include "xmlScanner.h"

using namespace vexa;

namespace {

// The test modules of the folder: the processor serving classes 0310 and 0420 in generation 2,
// an older generation serving 0310, the null module, a group and the communication module.
constexpr const char *kModules[] = {"zn_230", "legacy_180", "null_223", "octa_223", "rs485_223"};
// The instances every input starts with; the other IDs are free for scans.
struct Placed {
    int id;
    const char *module;
};
constexpr Placed kPlaced[] = {{1, "znseries"}, {2, "znseries"}, {0x10, "octalink"}, {0x21, "legacy"}, {0xFE, "znseries"}};

QTemporaryDir *folder = nullptr;
DeviceInstances *devices = nullptr;

[[noreturn]] void fault(const std::string &what, std::string_view message)
{
    std::fprintf(stderr, "host receive: %s: %.*s\n", what.c_str(), int(std::min<size_t>(message.size(), 300)),
                 message.data());
    std::abort();
}

testrec::Recorder &rec() { return testrec::recorder(); }

int moduleIndex(const char *name)
{
    const ModuleRegistry &modules = devices->modules();
    for (int i = 0; i < modules.count(); ++i)
        if (modules.entry(i).moduleName() == QLatin1String(name))
            return i;
    std::fprintf(stderr, "host receive: no test module %s\n", name);
    std::abort();
}

// How many top-level elements of a message, other than scan replies, name each ID by the
// `device` attribute of their own start tag (among its first six), and which IDs any tag names.
struct Named {
    std::multiset<int> byElements;
    std::set<int> anywhere;
};

Named idsNamed(std::string_view message)
{
    Named named;
    platform::XmlScanner xml;
    xml.setNormalize(false);
    xml.load(message);
    int depth = 0;
    while (xml.scan()) {
        const platform::XmlPart part = xml.part();
        if (part == platform::XmlPart::StartTag || part == platform::XmlPart::EmptyTag) {
            for (int i = 0; i < xml.attributeCount(); ++i)
                if (xml.attributeName(i) == "device")
                    named.anywhere.insert(platform::parseHex(xml.attributeValue(i)));
            if (part == platform::XmlPart::StartTag && depth++ == 0 && xml.name() != "scan")
                if (const std::string *device = xml.attribute("device", 6))
                    named.byElements.insert(platform::parseHex(*device));
        } else if (part == platform::XmlPart::EndTag && depth > 0) {
            --depth;
        }
    }
    return named;
}

std::string hexDigits(int value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, unsigned(value));
    return text;
}

// The scan reply's data, when the message is one whole scan element.
std::optional<std::string> scanData(std::string_view message, int &device)
{
    const rs485::MessageLine line = rs485::inspectMessage(message);
    if (!line.complete || line.name != "scan")
        return std::nullopt;
    device = line.device;
    platform::XmlScanner xml;
    xml.setNormalize(false);
    xml.load(message);
    while (xml.scan())
        if (xml.part() == platform::XmlPart::CharData)
            return std::string(xml.content());
    return std::nullopt;
}

// The test module's label ("zn_230") of a module table entry: its file name.
std::string labelOf(int moduleIndex)
{
    return QFileInfo(devices->modules().entry(moduleIndex).path).baseName().toStdString();
}

void checkScanFields(std::string_view message, const std::string &data)
{
    const std::optional<ScanReply> reply = parseScanReply(data);
    std::string digits = data;
    digits.erase(0, digits.find_first_not_of(" \t\r\n"));
    digits.erase(digits.find_last_not_of(" \t\r\n") + 1);
    if (digits.size() != 8 && digits.size() != 10) {
        if (reply)
            fault("a scan reply of neither 8 nor 10 digits was read", message);
        return;
    }
    if (!reply)
        fault("a scan reply of 8 or 10 digits was not read", message);
    const struct {
        int value;
        size_t at;
        int digits;
    } fields[] = {{reply->classCode, 0, 4}, {reply->major, 4, 2}, {reply->minor, 6, 2}, {reply->build, 8, 2}};
    for (const auto &f : fields) {
        if (f.at >= digits.size())
            break;
        std::string written = digits.substr(f.at, size_t(f.digits));
        for (char &c : written)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        if (f.value >= 0 ? written != hexDigits(f.value, f.digits) : platform::parseHex(written) >= 0)
            fault("a scan reply's field does not read back as its digits", message);
    }
}

struct Row {
    bool inUse;
    int module;
};

std::array<Row, DeviceTable::kRows> tableNow()
{
    std::array<Row, DeviceTable::kRows> rows;
    for (int id = 0; id < DeviceTable::kRows; ++id)
        rows[size_t(id)] = {devices->ids().inUse(id), devices->ids().moduleOf(id)};
    return rows;
}

// The module a scan reply's device takes: the first enabled device module that serves the
// class in the reply's generation, else the null module.
int moduleFor(const ScanReply &reply)
{
    const ModuleRegistry &modules = devices->modules();
    for (int i = 0; i < modules.count(); ++i) {
        const ModuleEntry &e = modules.entry(i);
        if (e.enabled && e.kind() == kKindDevice && e.serves(reply.classCode) && e.info.major == reply.major)
            return i;
    }
    return moduleIndex("null");
}

void receive(std::string_view given)
{
    // The communication module hands over a zero-terminated text.
    const std::string text(given.substr(0, given.find('\0')));
    const std::string_view message = text;
    const auto before = tableNow();
    rec().calls.clear();
    receiveFunction(text.c_str());

    // Where the message went: to IDs in use (a scan reply of the same message may have just
    // added one), once for each of its elements that names them.
    const auto after = tableNow();
    const std::string handedOver = text.substr(0, size_t(kReceiveLimit));
    const Named named = idsNamed(handedOver);
    std::multiset<int> reached;
    for (const std::string &call : rec().calls) {
        const size_t open = call.find(".DEVICE_PUTXML(");
        if (open == std::string::npos)
            continue;
        const size_t comma = call.find(',', open);
        const int id = std::stoi(call.substr(open + 15, comma - open - 15));
        const std::string label = call.substr(0, open);
        const std::string passed = call.substr(comma + 1, call.size() - comma - 2);
        if (!DeviceTable::validId(id) || !after[size_t(id)].inUse || label != labelOf(after[size_t(id)].module))
            fault("a message reached ID " + std::to_string(id) + " through a module that does not hold it", message);
        if (passed != handedOver)
            fault("a message reached ID " + std::to_string(id) + " changed", message);
        reached.insert(id);
        if (reached.count(id) > named.byElements.count(id))
            fault("a message reached ID " + std::to_string(id) + " more often than its elements name it", message);
    }
    const rs485::MessageLine line = rs485::inspectMessage(message);
    if (line.complete && line.name != "scan" && DeviceTable::validId(line.device) && before[size_t(line.device)].inUse
        && text.size() <= size_t(kReceiveLimit) && !reached.count(line.device))
        fault("a whole reply did not reach the instance it names", message);

    // What a scan reply did to the device table.
    int scanned = -1;
    const std::optional<std::string> data = scanData(message, scanned);
    if (data)
        checkScanFields(message, *data);
    for (int id = 0; id < DeviceTable::kRows; ++id) {
        const Row &was = before[size_t(id)];
        const Row &is = after[size_t(id)];
        if (was.inUse == is.inUse && (!is.inUse || was.module == is.module))
            continue;
        if (was.inUse)
            fault("a scan reply took ID " + std::to_string(id) + " from its device", message);
        if (!named.anywhere.count(id) || id < 1 || id > 254)
            fault("a scan reply added ID " + std::to_string(id) + ", which it does not name", message);
        if (data && scanned == id)
            if (const std::optional<ScanReply> reply = parseScanReply(*data); reply && is.module != moduleFor(*reply))
                fault("a scan reply's device went to a module that does not serve it", message);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv, false);
    folder = new QTemporaryDir;
    for (const char *module : kModules)
        QFile::link(QStringLiteral(VEXA_TEST_MODULE_DIR "/") + module + ".so", folder->filePath(QString(module) + ".so"));
    devices = new DeviceInstances(folder->path(), CommunicationModuleChoice{});
    if (devices->bind(signalFunction, receiveFunction) != 0) {
        std::fprintf(stderr, "host receive: the test modules cannot be bound\n");
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > VEXA_FUZZ_MAX_LEN)
        return -1;
    devices->ids() = DeviceTable();
    for (const Placed &p : kPlaced)
        devices->ids().allocate(p.id, moduleIndex(p.module));
    TrafficLoop loop(*devices, nullptr);
    setCallTarget(&loop);

    const std::string_view text = fuzz::textOf(data, size);
    const auto start = tableNow();
    for (size_t at = 0; at <= text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        receive(text.substr(at, end - at));
        at = end + 1;
    }

    // The update tick creates what the scans added, each once.
    const auto found = tableNow();
    rec().calls.clear();
    loop.updateTick();
    std::multiset<int> created;
    for (const std::string &call : rec().calls)
        if (const size_t open = call.find(".DEVICE_CREATE("); open != std::string::npos)
            created.insert(std::stoi(call.substr(call.find(',', open) + 1)));
    for (int id = 0; id < DeviceTable::kRows; ++id) {
        const bool added = found[size_t(id)].inUse && !start[size_t(id)].inUse
            && devices->modules().entry(found[size_t(id)].module).moduleName() != QLatin1String("null");
        if (created.count(id) != (added ? 1u : 0u))
            fault("the update tick created ID " + std::to_string(id) + " " + std::to_string(created.count(id))
                      + " times",
                  text);
    }
    setCallTarget(nullptr);
    return 0;
}
