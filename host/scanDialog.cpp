#include "scanDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <cstdio>

#include "deviceInstances.h"
#include "diagnosticLog.h"
#include "hexNumber.h"
#include "version.h"
#include "mainWindow.h"

namespace vexa {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

} // namespace

void scanRequest(int id, char (&buffer)[kScanBufferSize])
{
    std::snprintf(buffer, sizeof buffer,
                  "<scan device = \"%02X\" command = \"20\" priority = \"FF\" id = \"FF\">01</scan>\r\n",
                  unsigned(id) & 0xFFu);
}

std::optional<ScanReply> parseScanReply(std::string_view data)
{
    while (!data.empty() && isBlank(data.front()))
        data.remove_prefix(1);
    while (!data.empty() && isBlank(data.back()))
        data.remove_suffix(1);
    if (data.size() != 8 && data.size() != 10)
        return std::nullopt;
    ScanReply r;
    r.classCode = platform::parseHex(data.substr(0, 4));
    r.major = platform::parseHex(data.substr(4, 2));
    r.minor = platform::parseHex(data.substr(6, 2));
    r.build = data.size() == 10 ? platform::parseHex(data.substr(8, 2)) : 0;
    return r;
}

bool handleScanReply(DeviceInstances &devices, PendingCreations &pending, int id, const ScanReply &reply)
{
    if (id < 1 || id > 254) {
        platform::debugOutput("scan reply for an ID outside 1 to 254 ignored: " + std::to_string(id));
        return false;
    }
    ModuleRegistry &modules = devices.modules();
    DeviceTable &ids = devices.ids();
    const QString version = formatVersion(reply.major, reply.minor, reply.build);
    bool served = false;
    for (int i = 0; i < modules.count(); ++i) {
        const ModuleEntry &e = modules.entry(i);
        if (!e.enabled || e.kind() != kKindDevice || !e.serves(reply.classCode) || e.info.major != reply.major)
            continue;
        served = true;
        if (ids.allocate(id, i) < 0)
            continue;
        ids.setVersion(id, version);
        ids.setDevice(id, e.deviceTypeName(reply.classCode));
        pending[id].moduleIndex = i;
        pending[id].pending = true;
        if (reply.major < 2)
            pending[id].oldFirmware = true;
        return false;
    }
    if (served)
        return false;
    bool allocated = false;
    for (int i = 0; i < modules.count(); ++i) {
        const ModuleEntry &e = modules.entry(i);
        if (e.enabled && e.kind() == kKindDevice && e.moduleName() == QLatin1String("null"))
            allocated = ids.allocate(id, i) >= 0;
    }
    if (!allocated)
        return false;
    ids.setVersion(id, version);
    ids.setName(id, QString());
    ids.setDevice(id, QStringLiteral("unknown device"));
    return true;
}

ScanDialog::ScanDialog(MainWindow &main) : QDialog(&main), main_(main)
{
    setWindowTitle(QStringLiteral("Find devices"));
    setModal(true);
    from_ = new QComboBox(this);
    from_->addItems({"1", "16", "32", "64", "128"});
    from_->setCurrentText(QStringLiteral("16"));
    to_ = new QComboBox(this);
    to_->addItems({"16", "32", "64", "128", "254"});
    to_->setCurrentText(QStringLiteral("64"));
    start_ = new QPushButton(QStringLiteral("start scan"), this);
    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("From"), this), 0, 0);
    layout->addWidget(from_, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("to"), this), 0, 2);
    layout->addWidget(to_, 0, 3);
    layout->addWidget(start_, 1, 0, 1, 4);
    connect(start_, &QPushButton::clicked, this, &ScanDialog::startScan);
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void ScanDialog::startScan()
{
    int first = from_->currentText().toInt();
    int last = to_->currentText().toInt();
    if (last < first)
        std::swap(first, last);
    main_.resetPlacementOffsets();
    main_.sendScanRequests(first, last);
    accept();
}

} // namespace vexa
