// SPDX-License-Identifier: Apache-2.0
// A processor's channel-controls window as the soaks drive it (tests/bus/busSoakTest.cpp,
// bench/workspaceSoak.cpp): what a user types and clicks there, and what it shows against what
// the simulated device holds.
#pragma once

#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <unistd.h>

#include <array>
#include <cmath>
#include <vector>

#include "simProcess.h"

namespace vexa::test {

inline double residentMb(qint64 pid)
{
    QFile statm(QStringLiteral("/proc/%1/statm").arg(pid));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

struct SoakWindow {
    int id = 0;
    QWidget *window = nullptr;
    std::array<bool, 2> mute{};   // as the clicks left them

    QLineEdit *box(const char *name) const { return window->findChild<QLineEdit *>(name); }
    QLineEdit *gainBox(int channel) const { return box(channel == 1 ? "editField_ch1" : "editField_ch2"); }

    static void type(QLineEdit *target, const QString &text)
    {
        target->setFocus();
        target->selectAll();
        QTest::keyClicks(target, text);
        QTest::keyClick(target, Qt::Key_Return);
    }

    void typeGain(int channel, double gain) { type(gainBox(channel), QString::number(gain, 'f', 1)); }

    void clickMute(int channel)
    {
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(channel == 1 ? 26 : 105, 202));
        mute[size_t(channel - 1)] = !mute[size_t(channel - 1)];
    }

    // A click on the channel's name opens its name box.
    QLineEdit *openNameBox(int channel)
    {
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(channel == 1 ? 20 : 80, 29));
        QLineEdit *nameBox = box(channel == 1 ? "nameEdit_ch1" : "nameEdit_ch2");
        return nameBox && nameBox->isVisible() ? nameBox : nullptr;
    }

    void typeChannelName(int channel, const QString &name)
    {
        if (QLineEdit *nameBox = openNameBox(channel))
            type(nameBox, name);
    }

    QString channelNameShown(int channel)
    {
        QLineEdit *nameBox = openNameBox(channel);
        const QString text = nameBox ? nameBox->text() : QStringLiteral("(no name box)");
        if (QLineEdit *any = box(channel == 1 ? "nameEdit_ch1" : "nameEdit_ch2"))
            QTest::keyClick(any, Qt::Key_Escape);
        return text;
    }

    // Gains, mutes and channel names where the window and the device differ, one line each.
    QStringList differences(SimProcess &sim)
    {
        QStringList out;
        auto differ = [&](const QString &what, const QString &shown, const QString &held) {
            if (shown != held)
                out << QStringLiteral("device %1 %2: host %3, device %4").arg(id).arg(what, shown, held);
        };
        auto held = [&](const QString &key) { return sim.command(QStringLiteral("get %1 %2").arg(id).arg(key)); };
        for (int c = 1; c <= 2; ++c) {
            const QString ch = QStringLiteral("ch%1.").arg(c);
            const double gain = gainBox(c)->text().replace(',', '.').toDouble();
            differ(ch + "gain", QString::number(std::nearbyint(gain * 10) / 10, 'f', 1), held(ch + "gain"));
            differ(ch + "mute", mute[size_t(c - 1)] ? "1" : "0", held(ch + "mute"));
            differ(ch + "name", channelNameShown(c), held(ch + "name"));
        }
        return out;
    }
};

// The visible channel-controls windows whose device name box reads "Soak ID" (1 to lastId).
inline std::vector<SoakWindow> findSoakWindows(QWidget *workspace, int lastId)
{
    std::vector<SoakWindow> found;
    for (QLineEdit *gain : workspace->findChildren<QLineEdit *>("editField_ch1")) {
        QWidget *window = gain->parentWidget();
        if (!window->isVisible())
            continue;
        bool ok = false;
        const QString name = window->windowTitle();
        const int id = name.startsWith("Soak ") ? name.mid(5).toInt(&ok) : 0;
        if (ok && id >= 1 && id <= lastId)
            found.push_back({id, window, {}});
    }
    return found;
}

} // namespace vexa::test
