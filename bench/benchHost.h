// SPDX-License-Identifier: Apache-2.0
// A host embedded in a benchmark: offscreen, a settings folder of its own, no timers, windows
// created, the start-up scan done. The host goes before the application (members end in
// reverse order): module windows must not outlive it.
#pragma once

#include <QApplication>
#include <QTemporaryDir>

#include "mainWindow.h"

namespace vexa::bench {

struct BenchEnvironment {
    QTemporaryDir config;
    BenchEnvironment()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    }
};

class BenchHost {
public:
    BenchHost(int &argc, char **argv, const QString &programFolder)
        : app_(argc, argv), main_(options(programFolder))
    {
        main_.setFormsCreated();
        main_.pollTick();   // the start-up scan
    }

    MainWindow &host() { return main_; }

    // The module table index of the (last) device module of the program folder.
    int deviceModule()
    {
        const ModuleRegistry &modules = main_.devices().modules();
        int module = -1;
        for (int i = 0; i < modules.count(); ++i)
            if (modules.entry(i).kind() == "device")
                module = i;
        return module;
    }

private:
    static MainWindowOptions options(const QString &programFolder)
    {
        MainWindowOptions o;
        o.programFolder = programFolder;
        o.startTimers = false;
        return o;
    }

    BenchEnvironment environment_;
    QApplication app_;
    MainWindow main_;
};

} // namespace vexa::bench
