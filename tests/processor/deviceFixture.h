// SPDX-License-Identifier: Apache-2.0
// One processor instance with the module's real skin, a clock the test moves, the sent it
// sends, and replies as the device writes them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "processor.h"

class QLineEdit;

namespace vexa::test {

// The module's skin, loaded once from the build's plugin folder.
const Skin &processorSkin();
// A block window's images from that skin, with that background.
widgets::BlockImages blockImages(skin::Background background);
// Typing into a box as a user does: everything selected, the keys, Enter.
void typeInto(QLineEdit *box, const QString &text);
// The entry of a block's popup menu (its window open), as if chosen.
void chooseMenuEntry(const widgets::Block &block, const QString &entry);

// Bytes as the device writes them in a reply: two upper-case hex digits each.
std::string hexOf(const std::vector<uint8_t> &bytes);

// A `set` element with request ID id and data bytes as hex digits.
std::string reply(int deviceId, int requestId, const std::string &hex);

class DeviceTest : public ::testing::Test {
protected:
    static constexpr int kId = 5;

    void SetUp() override;
    void TearDown() override;

    // The clock in seconds; tests move it.
    double now = 100000;
    static inline std::vector<std::pair<int, int>> sent;
    std::unique_ptr<znseries::Processor> device;
    ViewPosition view;

    void makeDevice(bool adopt = true);
    void answer(int requestId, const std::string &hex) { device->receive(reply(kId, requestId, hex)); }
    // Device information of a ZN-B with firmware 2.5.0, then an active protect state.
    void bringOnline();
    // Polls with a link and returns the commands queued (the queue is then written out).
    std::vector<int> pollCommands(int linkState = 1);
    // Poll, then the buffer as the host fetches it.
    std::string pollText();
    void advance(double seconds) { now += seconds; }
    std::vector<int> signalCodes() const;
    // The windows with knobs, faders or value boxes, by name (the generator as the status block).
    std::vector<std::pair<const char *, widgets::Block *>> controlWindows() const;
};

} // namespace vexa::test
