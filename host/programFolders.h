// SPDX-License-Identifier: Apache-2.0
// Where the program finds its modules and its data, in the runnable tree and installed.
#pragma once

#include <QString>

namespace vexa {

// The runnable tree keeps the program-folder layout: the module folder system/plugins/ beside
// the program, and the data (system/default.vexa, demos/, manual.pdf) there too. An installed
// program lives in <prefix>/bin with its modules in <prefix>/lib/vexa/plugins and its data in
// <prefix>/share/vexa, laid out as in the program folder.
class ProgramFolders {
public:
    explicit ProgramFolders(const QString &programFolder);

    // Searched for module libraries; also holds their skins.
    const QString &moduleFolder() const { return moduleFolder_; }
    // Holds system/default.vexa, demos/ and manual.pdf.
    const QString &dataFolder() const { return dataFolder_; }
    bool installed() const { return installed_; }

private:
    QString moduleFolder_;
    QString dataFolder_;
    bool installed_ = false;
};

} // namespace vexa
