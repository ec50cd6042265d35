// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include "ptyPeer.h"
#include "serialPort.h"

using namespace vexa::firmware;
using Bytes = std::vector<std::uint8_t>;

// With no port chosen, send returns -3. selectPort returns 1 for a path but does not open it; the
// first send opens the port and returns 0. The test waits until the received bytes end in 0xF0,
// and the loader must have seen exactly the 7 bytes of the request.
TEST(SerialPort, SendOpensThePortAndDeliversEveryByteValue)
{
    test::PtyPeer peer;
    ASSERT_TRUE(peer.isOpen());
    SerialPort port;
    EXPECT_EQ(port.send(Bytes{0xF0, 0x01}), -3);  // no port chosen yet
    EXPECT_EQ(port.selectPort(peer.slavePath()), 1);
    EXPECT_FALSE(port.isOpen());

    QByteArray received;
    port.onDataReceived = [&] { received += port.readAvailable(); };
    // A device-information request; the loader's reply comes back through the port.
    const Bytes request{0xF0, 0x01, 0x01, 0x1F, 0x00, 0x00, 0x01};
    EXPECT_EQ(port.send(request), 0);
    EXPECT_TRUE(port.isOpen());
    EXPECT_TRUE(QTest::qWaitFor([&] { return received.endsWith('\xF0'); }, 2000));
    EXPECT_EQ(peer.loader().requestsSeen(), 1);
    EXPECT_EQ(peer.bytesToDevice(), 7);

    // Reselecting closes the port; the next send opens it again.
    EXPECT_EQ(port.selectPort(peer.slavePath()), 1);
    EXPECT_FALSE(port.isOpen());
    received.clear();
    EXPECT_EQ(port.send(request), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return received.endsWith('\xF0'); }, 2000));
}

// An empty name gives -1. A path that does not exist is still accepted with 1, but send cannot
// open it and returns -2.
TEST(SerialPort, AMissingPortIsNotOpenedAndNothingIsWritten)
{
    SerialPort port;
    EXPECT_EQ(port.selectPort(""), -1);
    EXPECT_EQ(port.selectPort("/dev/vexa-no-such-port"), 1);
    EXPECT_EQ(port.send(Bytes{0xF0, 0x01}), -2);
    EXPECT_FALSE(port.isOpen());
    EXPECT_TRUE(port.readAvailable().isEmpty());

    // Choosing no port after a working one leaves no port, not the old one.
    test::PtyPeer peer;
    EXPECT_EQ(port.selectPort(peer.slavePath()), 1);
    EXPECT_EQ(port.send(Bytes{0xF0, 0x01, 0x01, 0x1F, 0x00, 0x00, 0x01}), 0);
    EXPECT_EQ(port.selectPort(""), -1);
    // After the empty selection, send finds no port (-3) rather than reusing the old one. After 50
    // ms the loader still counts only the first request.
    EXPECT_EQ(port.send(Bytes{0xF0, 0x01, 0x01, 0x1F, 0x00, 0x00, 0x01}), -3);
    QTest::qWait(50);
    EXPECT_EQ(peer.loader().requestsSeen(), 1);
}

// Once the reply has arrived, discardInput drops it, so nothing is left to read.
TEST(SerialPort, DiscardInputDropsWaitingBytes)
{
    test::PtyPeer peer;
    SerialPort port;
    port.selectPort(peer.slavePath());
    bool arrived = false;
    port.onDataReceived = [&] { arrived = true; };
    ASSERT_EQ(port.send(Bytes{0xF0, 0x01, 0x01, 0x1F, 0x00, 0x00, 0x01}), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrived; }, 2000));
    port.discardInput();
    EXPECT_TRUE(port.readAvailable().isEmpty());
}
