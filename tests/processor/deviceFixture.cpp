// SPDX-License-Identifier: Apache-2.0
#include "deviceFixture.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <cstdio>

#include "moduleClock.h"
#include "moduleDescription.h"

namespace vexa::test {

const Skin &processorSkin()
{
    // Built once on the first call and never deleted, so every test shares one loaded skin. A
    // failed load is recorded by EXPECT_TRUE, with the skin's error, in whichever test calls
    // first.
    static Skin *skin = [] {
        auto *s = new Skin(skin::kProcessorLayout);
        const QString path = Skin::archivePath(VEXA_MODULE_DIR, znseries::kModuleName, znseries::kMajor,
                                                znseries::kMinor, znseries::kBuild);
        EXPECT_TRUE(s->load(path)) << s->error().toStdString();
        return s;
    }();
    return *skin;
}

widgets::BlockImages blockImages(skin::Background background)
{
    const Skin &skin = processorSkin();
    // The chosen background by index, the shared control images, and the skin's first three fonts.
    return {skin.backgrounds()[size_t(background)], skin.controls(), {skin.font()[0], skin.font()[1], skin.font()[2]}};
}

void typeInto(QLineEdit *box, const QString &text)
{
    // selectAll is why the typed text replaces the box's content instead of being added to it.
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

void chooseMenuEntry(const widgets::Block &block, const QString &entry)
{
    // Every action whose text matches exactly is triggered. No match does nothing, and duplicate
    // texts would all fire.
    for (QAction *action : block.popupMenu()->actions())
        if (action->text() == entry)
            action->trigger();
}

std::string hexOf(const std::vector<uint8_t> &bytes)
{
    std::string hex;
    // Room for two hex digits and the terminator; for example, byte 10 gives "0A".
    char two[3];
    for (uint8_t v : bytes) {
        std::snprintf(two, sizeof two, "%02X", v);
        hex += two;
    }
    return hex;
}

std::string reply(int deviceId, int requestId, const std::string &hex)
{
    char head[64];
    // Both IDs are written as two upper-case hex digits; for example, 5 and 11 give device="05"
    // id="0B", then the data and the closing tag.
    std::snprintf(head, sizeof head, "<set device=\"%02X\" id=\"%02X\">", deviceId, requestId);
    return head + hex + "</set>";
}

void DeviceTest::SetUp()
{
    sent.clear();
    // The lambda reads the fixture's now, so advance() moves the time the device sees.
    platform::setClockSource([this] { return now; });
    makeDevice();
}

void DeviceTest::TearDown()
{
    device.reset();
    platform::setClockSource({});
}

void DeviceTest::makeDevice(bool adopt)
{
    device.reset();
    // sent is static, so the send callback needs no capture. It is cleared after setId and rename,
    // so signals those raise are not counted.
    device = std::make_unique<znseries::Processor>(nullptr, processorSkin(), view, adopt,
                                                    [](int32_t id, int32_t code) { sent.push_back({id, code}); });
    device->setId(kId);
    device->rename(znseries::kDefaultName, false);
    sent.clear();
}

void DeviceTest::bringOnline()
{
    // The ASSERTs stop the test at the first handshake step that does not go as expected.
    ASSERT_EQ(pollCommands(), std::vector<int>{0x20});
    answer(RequestDeviceInfo, "10100205");
    ASSERT_EQ(device->status().onlineState(), znseries::DeviceStatus::Online);
    ASSERT_EQ(pollCommands(), std::vector<int>{0xDD});
    answer(RequestProtectState, "010000000000000000");
    ASSERT_TRUE(device->status().active());
}

std::vector<int> DeviceTest::pollCommands(int linkState)
{
    std::vector<int> commands;
    // If poll returns false, the list is empty and the buffer is not written out.
    if (!device->poll(linkState))
        return commands;
    // The commands are read before writeBuffer, so the list shows what this poll queued.
    for (int i = 0; i < device->protocol().queuedCount(); ++i)
        commands.push_back(device->protocol().queued(i).command);
    // One byte past kBufferTextLimit, zero-filled; the text written here is thrown away.
    std::string text(size_t(znseries::Processor::kBufferTextLimit) + 1, '\0');
    device->writeBuffer(text.data());
    return commands;
}

std::string DeviceTest::pollText()
{
    std::string text(size_t(znseries::Processor::kBufferTextLimit) + 1, '\0');
    if (!device->poll(1))
        return {};
    // writeBuffer's return value gives the length the text is cut to.
    text.resize(size_t(device->writeBuffer(text.data())));
    return text;
}

std::vector<int> DeviceTest::signalCodes() const
{
    std::vector<int> codes;
    // Only the codes are kept, in the order they were sent; the IDs are dropped.
    for (const auto &[id, code] : sent)
        codes.push_back(code);
    return codes;
}

std::vector<std::pair<const char *, widgets::Block *>> DeviceTest::controlWindows() const
{
    return {
        {"channel controls", &device->controls()}, {"equaliser", &device->equaliser()},
        {"dynamics", &device->dynamics()},         {"delay", &device->delay()},
        {"crossover", &device->crossover()},       {"routing", &device->routing()},
        {"generator", &device->status()},
    };
}

} // namespace vexa::test
