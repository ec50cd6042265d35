// SPDX-License-Identifier: Apache-2.0
// Writes the seed corpora of the fuzz targets with the program's own writers: a processor's
// session with a simulated device (the replies it gets, the bytes on the bus, every settings
// text it saves, its requests and replies as bus master scripts), the host's files, vexa.conf
// and rs485.conf, simulated devices' scan replies, a group's device list and traffic, firmware
// packages, the loader's replies and updates against it.
// Usage: vexa_fuzz_seeds CORPUS_FOLDER PROJECT_FOLDER (the projects to take, data/samples/).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "busScript.h"
#include "deviceModule.h"
#include "firmwareFraming.h"
#include "firmwareLoader.h"
#include "firmwarePackage.h"
#include "fuzzSupport.h"
#include "groupTexts.h"
#include "loaderScript.h"
#include "moduleClock.h"
#include "rs485Settings.h"
#include "scan.h"
#include "settingsFile.h"
#include "simBus.h"
#include "vexaConfig.h"

using namespace vexa;

namespace {

// Every seed lands under this folder, which main sets from its first argument before any writer
// runs; rs485Settings builds its own path from it as well.
QString corpusRoot;

// The processor's session: each request line with the replies it brought, and every reply line.
struct Exchange {
    // The request as it went on the wire: the poll buffer's line, trimmed and ended with CR LF.
    QByteArray request;
    // Whatever the simulated bus handed back for that request, possibly nothing, kept raw so
    // busMasterScripts can replay it unchanged.
    QByteArray replies;
};
// Filled by processorSession and read by busMasterScripts, so the session must run first; main
// calls them in that order.
std::vector<Exchange> sessionExchanges;
// Each reply line of the session, trimmed and ended with a newline; hostReceiveMessages and
// groupDeviceLists append it to their seeds and would get nothing before processorSession has run.
QByteArray sessionReplies;

// Creates the target's folder on demand; a file that cannot be opened or is written short is only
// reported on stderr, so one failed seed does not stop the others.
void writeSeed(const char *target, const QString &name, const QByteArray &bytes)
{
    const QString folder = corpusRoot + "/" + target;
    QDir().mkpath(folder);
    QFile file(folder + "/" + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
}

// The targets read their first byte as a selector: the load mode's table index for processor_load,
// the chunk size for rs485_lines, and so on.
QByteArray withLead(char lead, const QByteArray &bytes)
{
    return QByteArray(1, lead) + bytes;
}

// The load target's first byte: the index of the mode in its table.
int loadModeIndex(int mode)
{
    // Must list the modes in the load target's order, since the returned position is the byte the
    // target reads: 13 gives 6, 110 gives 7, 120 gives 13; a mode not listed falls back to 0, the
    // same as mode 0.
    static const std::vector<int> modes = {0, 1, 2, 10, 11, 12, 13, 110, 111, 112, 113, 114, 115,
                                           120, 121, 122, 123, 124, 125};
    for (size_t i = 0; i < modes.size(); ++i)
        if (modes[i] == mode)
            return int(i);
    return 0;
}

std::string deviceBuffer(const DeviceExports &device)
{
    // A poll that does not answer 1 leaves nothing to read and gives an empty text, which the
    // session's split turns into one blank line that it skips.
    std::string text(kDeviceBufferSize, '\0');
    if (device.poll(1, fuzz::DeviceModule::kId) != 1)
        return {};
    device.buffer(text.data(), fuzz::DeviceModule::kId);
    // Cut at the first zero so the buffer's unused tail does not end up in the requests.
    text.resize(std::char_traits<char>::length(text.c_str()));
    return text;
}

QByteArray saved(const DeviceExports &device, int code)
{
    std::string text(kSaveFileBufferSize, '\0');
    device.save(text.data(), fuzz::DeviceModule::kId, code);
    // Built from c_str, so the saved text ends at its first zero byte, not at the buffer's full
    // size.
    return QByteArray(text.c_str());
}

// A processor against a simulated device: what it receives, what crosses the bus, and what it
// saves afterwards.
void processorSession(fuzz::DeviceModule &module)
{
    // The module reads time from this variable: it moves 0.2 per request and 0.3 per round, so
    // replies fall due in a fixed order on every run.
    double now = 1000;
    platform::setClockSource([&now] { return now; });
    znsim::SimBus bus(115200, 1.0, 7);
    // The device sits at the module's own ID with class 0x1010 and version 2.5.1, the same
    // identity the firmware package header and firmwareUpdates use.
    bus.addDevice(fuzz::DeviceModule::kId, 0x1010, {2, 5, 1}, true);
    const DeviceExports &device = module.exports();
    module.create(true);
    // Starting a read-back before the first round gives the first poll requests to send.
    device.readBack(fuzz::DeviceModule::kId);
    QByteArray received, wire;
    int replyNumber = 0;
    // Each round sends every request the module has buffered, collects the replies after each one,
    // then hands them over as putXml lines and lets the instance update, like a host loop.
    for (int round = 0; round < 60; ++round) {
        // One request on the wire at a time, as the bus master sends them.
        std::string replies;
        // Each request is sent and answered alone before the next, so a reply is never mixed with
        // the following request on the wire.
        for (const QByteArray &request : QByteArray::fromStdString(deviceBuffer(device)).split('\n')) {
            if (request.trimmed().isEmpty())
                continue;
            const QByteArray line = request.trimmed() + "\r\n";
            bus.receive(line.constData(), size_t(line.size()), now);
            wire += line;
            now += 0.2;
            const std::string reply = bus.takeDue(now);
            wire += QByteArray::fromStdString(reply);
            replies += reply;
            sessionExchanges.push_back({line, QByteArray::fromStdString(reply)});
        }
        now += 0.3;
        for (const QByteArray &raw : QByteArray::fromStdString(replies).split('\n')) {
            const QByteArray line = raw.trimmed();
            if (line.isEmpty())
                continue;
            device.putXml(line.constData(), fuzz::DeviceModule::kId);
            received += line + "\n";
            // Only the first 40 replies become seeds of their own, named with two digits (reply-00
            // to reply-39); the rest only go into the session seed.
            if (replyNumber < 40)
                writeSeed("processor_receive", QString("reply-%1").arg(replyNumber++, 2, 10, QChar('0')), line);
        }
        device.update(fuzz::DeviceModule::kId);
    }
    // The session seed is cut to 8192 bytes; sessionReplies keeps the whole text for the later
    // writers.
    writeSeed("processor_receive", "session", received.left(8192));
    sessionReplies = received;
    // The wire is cut into at most eight 4000-byte parts, each led by part × 9; rs485_lines takes
    // lead × 4 + 1 as its chunk size, so part 0 arrives one byte at a time, part 1 in chunks of 37
    // and part 7 in chunks of 253.
    for (int at = 0, part = 0; at < wire.size() && part < 8; at += 4000, ++part)
        writeSeed("rs485_lines", QString("bus-%1").arg(part), withLead(char(part * 9), wire.mid(at, 4000)));

    // One save after the session serves all four settings modes, so those seeds differ only in
    // their lead byte.
    const QByteArray whole = saved(device, ModeWholeSettings);
    for (int mode : {0, 1, 2, 13})
        writeSeed("processor_load", QString("settings-mode-%1").arg(mode), withLead(char(loadModeIndex(mode)), whole));
    // Each copy code's paste mode is code + 10, both in the mode table: copy-112 is led by 9 and
    // paste-122 by 15, and both carry the same copied text.
    for (int code = 110; code <= 115; ++code) {
        const QByteArray copy = saved(device, code);
        writeSeed("processor_load", QString("copy-%1").arg(code), withLead(char(loadModeIndex(code)), copy));
        writeSeed("processor_load", QString("paste-%1").arg(code + 10),
                  withLead(char(loadModeIndex(code + 10)), copy));
    }
    // The whole settings with a line end, wrapped as the host writes a settings file.
    writeSeed("settings_file", "device.vexa", settingsFileText(whole + "\r\n"));
    module.destroy();
    // Puts back a fixed clock because the lambda set above captures `now`, a local that ends with
    // this function.
    platform::setClockSource([] { return 100000.0; });
}

// The project files, and what the host hands each instance of a project load.
void projectTexts(const QString &projectFolder)
{
    QStringList files;
    for (const QFileInfo &info : QDir(projectFolder).entryInfoList({"*.vproj", "*.vexa"}, QDir::Files))
        files << info.filePath();
    int number = 0;
    for (const QString &path : files) {
        const auto text = readSettingsFile(path);
        // Unreadable files are reported and skipped, so a bad file does not end the run.
        if (!text) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            continue;
        }
        // Blanks in file names become dashes in the seed's name.
        writeSeed("settings_file", QFileInfo(path).fileName().replace(' ', '-'), *text);
        const SettingsFileContent content = parseSettingsFile(*text);
        for (const DeviceElement &element : content.elements) {
            // Group elements are skipped, and at most 12 project seeds are written across all
            // files; `number` counts only the seeds written.
            if (element.group || number >= 12)
                continue;
            const QByteArray own = projectTextFor(element.id, *text, content);
            // The mode cycles 10, 11, 12 with each seed written: numbers 0, 1, 2 take 10, 11, 12,
            // and number 3 takes 10 again.
            const int mode = 10 + number % 3;
            writeSeed("processor_load", QString("project-%1-mode-%2").arg(number++).arg(mode),
                      withLead(char(loadModeIndex(mode)), own));
        }
    }
}

void configTexts()
{
    VexaConfig config;
    writeSeed("vexa_conf", "default.conf", configText(config));
    // The second file comes from the same config object after these changes, so the two seeds
    // differ only in the geometry and communication fields.
    config.geometry = {-40, 2500, 1280, 900, true};
    config.communication.moduleName = "rs485";
    config.communication.version = "2.2.3";
    writeSeed("vexa_conf", "rs485-maximized.conf", configText(config));
}

void firmwarePackages()
{
    using namespace firmware;
    // The first record carries the device's identity in its five data bytes, the same identity as
    // the simulated device.
    PackageRecord header;
    header.dataLength = 5;
    const uint8_t identity[] = {0x10, 0x10, 2, 5, 1};
    std::copy(std::begin(identity), std::end(identity), header.data.begin());
    std::vector<PackageRecord> records{header};
    writeSeed("firmware_package", "header-only.fwpak", FirmwarePackage::build(records));
    // Six records after the header: odd ones carry 128 data bytes and even ones 17; argumentA is i
    // >> 8, which is 0 for every i up to 6.
    for (int i = 1; i <= 6; ++i) {
        PackageRecord r;
        r.writeCommand = i == 3 ? 0 : 0x50;
        r.readBackCommand = i == 3 ? 0 : 0x51;   // record 3 is a pause
        r.dataLength = uint8_t(i % 2 ? 128 : 17);
        r.argumentA = uint8_t(i >> 8);
        r.argumentB = uint8_t(i);
        // Every data byte is derived from i and k, so the records differ from one another and
        // their contents can be told apart.
        for (int k = 0; k < PackageRecord::kDataSize; ++k)
            r.data[k] = uint8_t((i * 31 + k * 7) ^ (k % 3 == 0 ? 0xF0 : 0xFF));
        records.push_back(r);
    }
    writeSeed("firmware_package", "six-records.fwpak", FirmwarePackage::build(records));

    // The loader's replies to an update of these records, as the adapter hands them over.
    sim::FirmwareLoader loader(1);
    FirmwareFraming framing;
    FirmwareFraming::Buffer request;
    QByteArray replies;
    auto ask = [&](uint8_t command, uint8_t a, uint8_t b, std::span<const uint8_t> data, int length) {
        const int n = framing.encode(1, command, a, b, data, length, request);
        const auto reply = loader.consume({request.data(), size_t(n)});
        replies.append(reinterpret_cast<const char *>(reply.data()), qsizetype(reply.size()));
    };
    const uint8_t infoData[] = {0x01};
    ask(0x1F, 0, 0, infoData, 1);
    // Index 0 is the header, so the update starts at 1; pauses send nothing, and each other record
    // sends a write and then a read-back whose single data byte is the record's length.
    for (size_t i = 1; i < records.size(); ++i) {
        const PackageRecord &r = records[i];
        if (r.isPause())
            continue;
        ask(r.writeCommand, r.argumentA, r.argumentB, r.validData(), r.dataLength);
        const uint8_t length = r.dataLength;
        ask(r.readBackCommand, r.argumentA, r.argumentB, {&length, 1}, 1);
    }
    // The same replies under three different first bytes: 0, 7 and 255.
    for (char lead : {char(0), char(7), char(255)})
        writeSeed("firmware_frames", QString("update-chunks-%1").arg(int(uint8_t(lead))), withLead(lead, replies));
}

// rs485.conf as the module writes it.
void rs485Settings()
{
    // Written by the module's own save, not by writeSeed, so these seeds are exactly what the
    // module writes.
    const QString folder = corpusRoot + "/rs485_conf/";
    rs485::Rs485Settings settings;
    settings.save(folder + "default.conf");
    settings.port = "tcp://192.168.1.20:4001";
    settings.speed = 38400;
    settings.timeoutMs = 250;
    settings.direction = rs485::TransmitDirection::Rts;
    // The object carries over between saves, and each file gets the fields set just before its
    // save.
    settings.save(folder + "gateway-rts.conf");
    settings.port = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K3B2C-if00-port0";
    settings.speed = 9600;
    // The top of the timeout range the rs485_conf target checks.
    settings.timeoutMs = rs485::Rs485Settings::kMaxTimeoutMs;
    settings.direction = rs485::TransmitDirection::Automatic;
    settings.save(folder + "adapter-slow.conf");
}

// The bus master's scripts: the processor's session as the module sent it and the simulated
// device answered, and the cases the master is there for.
void busMasterScripts()
{
    using fuzz::BusScript;
    constexpr int k115200 = 4, k110ms = 5;
    // next carries over between parts, so up to three scripts each continue the session where the
    // previous one stopped, and a new exchange is added only while the script is under 3500 bytes.
    size_t next = 0;
    for (int part = 0; part < 3 && next < sessionExchanges.size(); ++part) {
        BusScript script(k115200, k110ms);
        for (; next < sessionExchanges.size() && script.bytes().size() < 3500; ++next)
            script.sendText(sessionExchanges[next].request.toStdString()).wait(2).arrive(
                sessionExchanges[next].replies.toStdString()).wait(1);
        writeSeed("bus_master", QString("session-%1").arg(part), QByteArray::fromStdString(script.bytes()));
    }
    // Hand-built scripts for cases the recorded session does not produce.
    const auto write = [](const char *name, const BusScript &script) {
        writeSeed("bus_master", name, QByteArray::fromStdString(script.bytes()));
    };
    write("answers", BusScript(k115200, k110ms).send(1, 2).answer(0).wait(1).answer(0).scan(7).wait(120).send(2, 1).answer(0));
    write("late-replies", BusScript(k115200, k110ms).send(1, 2).wait(150).answer(1).answer(0).wait(300).answer(1).wait(5000).answer(1));
    write("echo", BusScript(k115200, k110ms).send(2, 1).echo().answer(0).scan(5).echo().wait(200).send(3, 1).arrive("<set device = \"03\" id").echo().wait(300));
    write("foreign-ids", BusScript(k115200, k110ms).send(3, 2).wrongAnswer(0, 0).wrongAnswer(0, 1).wrongAnswer(0, 2).wrongAnswer(0, 3)
                             .wrongAnswer(0, 4).wrongAnswer(0, 5).answer(0).scan(254).wrongAnswer(0, 5).answer(0));
    write("chunks", BusScript(0, 0).send(1, 1).chunkedAnswer(0, 20, 3).send(1, 1).chunkedAnswer(0, 40, 15).send(1, 1).chunkedAnswer(0, 60, 25.5));
    write("noise-and-link", BusScript(5, 250).send(1, 2).arrive(std::string("\x00\xff<set dev", 10)).failWrites(2).link().send(4, 1).link()
                                .wait(2000).answer(0).clear(1).scan(9).send(255, 1).wait(300).send(0, 1).wait(300));
    write("many-devices", BusScript(k115200, k110ms).scan(20).send(1, 2).send(2, 2).send(3, 2).scan(21).wait(400).answer(0).answer(1).wait(400));
}

// What the host's receive function gets: the processor's replies (ID 1) and the scan replies of
// simulated devices of each kind: served in generation 2, generation 1, a class nobody serves.
void hostReceiveMessages()
{
    znsim::SimBus bus(115200, 1.0, 7);
    bus.addDevice(3, 0x0310, {2, 3, 0}, true);
    bus.addDevice(4, 0x0420, {2, 5, 1}, false);
    bus.addDevice(5, 0x0310, {1, 8, 0}, true);
    bus.addDevice(12, 0x0999, {2, 2, 4}, true);
    double now = 10;
    QByteArray scans;
    // ID 13 has no device on the bus, so its scan request goes unanswered by any of the four
    // simulated devices.
    for (int id : {3, 4, 5, 12, 13}) {
        char request[kScanBufferSize];
        scanRequest(id, request);
        bus.receive(request, std::strlen(request), now);
        now += 0.2;
        // Trimmed and ended with a newline, as host_receive reads one message per line.
        for (const QByteArray &line : QByteArray::fromStdString(bus.takeDue(now)).split('\n'))
            if (!line.trimmed().isEmpty())
                scans += line.trimmed() + "\n";
    }
    writeSeed("host_receive", "scan-replies", scans);
    writeSeed("host_receive", "session", sessionReplies.left(8192));
    // The scans go before the session's replies, and the whole is cut to 8192 bytes.
    writeSeed("host_receive", "scans-then-replies", (scans + sessionReplies).left(8192));
}

// The device list as the host hands it to a group (IDs in use with their names), then replies.
void groupDeviceLists()
{
    // An entry is the ID byte, the in-use byte, then the name cut to the size of
    // DeviceListEntry::name or padded with zeros up to it.
    const auto entry = [](int id, bool inUse, const QByteArray &name) {
        QByteArray field = name.left(int(sizeof(DeviceListEntry::name)));
        field.append(QByteArray(int(sizeof(DeviceListEntry::name)) - field.size(), '\0'));
        return QByteArray(1, char(id)) + char(inUse ? 1 : 0) + field;
    };
    QByteArray list;
    int count = 0;
    // count counts entries, not IDs in use: ID 9 is listed as not in use but is still counted,
    // giving 40 here and 44 after the four below.
    for (int id = 1; id <= 40; ++id, ++count)
        list += entry(id, id != 9, "Main " + QByteArray::number(id));
    // Names with a byte above 127, a trailing blank and a twenty-character name test the list
    // reader's handling of the name field.
    list += entry(65, true, "B\xfchne");
    list += entry(97, true, "Front fill left ");
    list += entry(129, true, "ABCDEFGHIJKLMNOPQRST");
    list += entry(233, true, "Delay tower");
    count += 4;
    writeSeed("group_receive", "list", QByteArray(1, char(count)) + list);
    // The list is followed by up to 6000 bytes of the processor's replies.
    writeSeed("group_receive", "list-and-replies", QByteArray(1, char(count)) + list + sessionReplies.left(6000));
}

// A group's traffic to its processors: the remote-send text of an edit of its controls, of its
// equaliser and of a preset recall.
void groupTraffic()
{
    fuzz::DeviceModule group("octalink");
    const DeviceExports &device = group.exports();
    const int32_t id = fuzz::DeviceModule::kId;
    // Every entry of the list is marked in use.
    std::vector<DeviceListEntry> list(kDeviceListEntries);
    for (DeviceListEntry &e : list)
        e.inUse = 1;
    const struct {
        const char *name;
        std::string edit;
    } edits[] = {
        {"controls", fuzz::everyGainEdited()},
        {"equaliser", fuzz::groupEdit("<equalizer enabled = \"1\">\r\n"
                                      "  <filter channel = \"3\" nr = \"2\" gain = \"3\" freq = \"80\" q = \"2\" on = \"1\"/>\r\n"
                                      "  <filter channel = \"1\" nr = \"10\" gain = \"-12.0\" freq = \"16000.0\" q = \"0.7\" on = \"0\"/>\r\n"
                                      "</equalizer>\r\n")},
        {"preset", fuzz::groupEdit("<presets preset = \"5\"/>\r\n")},
    };
    // Each edit gets a new instance: the group with its sends is loaded whole first, then the
    // device list, and only then the edit in group-traffic mode, so the edit has processors to
    // send to.
    for (const auto &e : edits) {
        group.create(false);
        device.load(fuzz::groupWithSends().c_str(), id, ModeWholeSettings);
        device.listUpdate(list.data(), id);
        device.load(e.edit.c_str(), id, ModeGroupTraffic);
        std::string buffer(kGroupBufferSize, '\0');
        if (device.poll(1, id) == 1)
            device.buffer(buffer.data(), id);
        const QByteArray text(buffer.c_str());
        // An edit that sends nothing is reported instead of written as an empty seed.
        if (text.isEmpty())
            std::fprintf(stderr, "the group sent nothing for its %s\n", e.name);
        else
            writeSeed("group_traffic", e.name, text.left(65536));
        group.destroy();
    }
}

// Updates against the simulated loader: intact, with timeouts, read-backs that differ, replies
// in pieces, after noise, twice or replaced, and an abort.
void firmwareUpdates()
{
    using fuzz::LoaderScript;
    using fuzz::ReplyPlan;
    using Fault = sim::FirmwareLoader::Fault;
    // A record both written and read back; kind 0 is a pause.
    constexpr uint8_t both = fuzz::kRecordWrites | fuzz::kRecordReadsBack;
    const auto package = [&](int build) {
        // ID 1 with the simulated device's identity; a negative build writes the short identity.
        LoaderScript script(1, 0x1010, 2, 5, build);
        // Five records given as kind, length, A, B and seed: the first and fourth are pauses, the
        // last is only written.
        script.records({{0, 1, 0, 0, 0}, {both, 128, 0, 1, 7}, {both, 17, 0, 2, 9}, {0, 1, 0, 0, 0}, {fuzz::kRecordWrites, 64, 1, 0, 5}});
        return script;
    };
    const auto write = [](const char *name, const LoaderScript &script) {
        writeSeed("firmware_update", name, QByteArray::fromStdString(script.bytes()));
    };
    // Replies beyond the script come whole.
    write("intact", package(1));
    write("short-identity", package(-1));
    // The first four requests alternate a whole reply and none.
    write("timeouts", package(1).reply(ReplyPlan::Whole).reply(ReplyPlan::None).reply(ReplyPlan::Whole).reply(ReplyPlan::None));
    write("read-back-differs", package(1).reply(ReplyPlan::Whole).reply(ReplyPlan::Whole)
                                   .reply(ReplyPlan::LoaderFault, {uint8_t(Fault::ReadBackDiffers)})
                                   .reply(ReplyPlan::Whole).reply(ReplyPlan::LoaderFault, {uint8_t(Fault::ReadBackShort)}));
    write("wrong-address", package(1).reply(ReplyPlan::LoaderFault, {uint8_t(Fault::WrongAddress)})
                               .reply(ReplyPlan::LoaderFault, {uint8_t(Fault::ReadBackUnanswered)}).reply(ReplyPlan::Whole)
                               .reply(ReplyPlan::LoaderFault, {uint8_t(Fault::NoReply)}));
    // Pieces is cut at 5, AfterNoise gets three bytes of noise, and Replaced puts four bytes in
    // place of the reply, each count written before its bytes.
    write("pieces-noise-twice", package(1).reply(ReplyPlan::Pieces, {5}).reply(ReplyPlan::AfterNoise, {3, 0xF0, 0xFF, 0x00})
                                    .reply(ReplyPlan::Twice).reply(ReplyPlan::Replaced, {4, 0x01, 0x00, 0x01, 0xF0}));
    write("abort", package(1).reply(ReplyPlan::Whole).reply(ReplyPlan::Whole).reply(ReplyPlan::Abort));
}

} // namespace

int main(int argc, char **argv)
{
    // Exactly two arguments are needed; anything else prints the usage and exits with 2.
    if (argc != 3) {
        std::fprintf(stderr, "usage: vexa_fuzz_seeds CORPUS_FOLDER PROJECT_FOLDER\n");
        return 2;
    }
    fuzz::startApplication(&argc, &argv, true);
    corpusRoot = QString::fromLocal8Bit(argv[1]);
    // One module serves the whole run; processorSession creates and destroys its instance.
    fuzz::DeviceModule module("znseries");
    // Must come before busMasterScripts, hostReceiveMessages and groupDeviceLists, which read what
    // the session recorded.
    processorSession(module);
    projectTexts(QString::fromLocal8Bit(argv[2]));
    configTexts();
    firmwarePackages();
    rs485Settings();
    busMasterScripts();
    hostReceiveMessages();
    groupDeviceLists();
    groupTraffic();
    firmwareUpdates();
    return 0;
}
