// SPDX-License-Identifier: Apache-2.0
// The device-settings file (*.vexa) and the project file (*.vproj): one wrapper around the
// device elements the modules write, reading and writing it on disk, and what the host itself
// reads of a project: the device and vdevice elements with their ID, module and version.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace vexa {

inline constexpr const char *kProjectSuffix = "vproj";
inline constexpr const char *kDeviceSettingsSuffix = "vexa";
// A larger file is not one of ours: 254 devices write a few megabytes.
inline constexpr qint64 kSettingsFileLimit = 64 * 1024 * 1024;

// The whole file around a body of device elements (each ending with its own line break).
QByteArray settingsFileText(const QByteArray &body);

// The file's bytes; nullopt when it cannot be read or is larger than the limit.
std::optional<QByteArray> readSettingsFile(const QString &path);
// The file's text as the modules read it: in the devices' character set, Latin-1, in which
// this program writes its files. A file that is UTF-8 (declared so, or valid UTF-8 with
// characters beyond ASCII and no other encoding declared), as an editor or another program
// writes it, is converted; a character Latin-1 cannot hold becomes '?' and is counted in
// unheldCharacters.
QByteArray inDeviceCharacterSet(const QByteArray &fileText, int &unheldCharacters);
// Writes a temporary file and renames it over path; false leaves what was at path intact.
bool writeSettingsFile(const QString &path, const QByteArray &text);

// A device or vdevice element of a file, as the host reads it.
struct DeviceElement {
    bool group = false;       // a vdevice element
    QByteArray idText;        // as written
    int id = -1;              // the decimal ID, -1 when idText is not a decimal number
    QString moduleName;       // after the renaming of old module names
    QString version;
    int major = -1;           // majorVersion(version)
    // The element in the file, from its start tag to the end of its end tag.
    qsizetype begin = 0;
    qsizetype end = 0;
};

struct SettingsFileContent {
    // The root element `vexa` is there from its start tag to its end tag.
    bool complete = false;
    // The device and vdevice elements directly in the root whose start tag is followed by
    // character data, in file order.
    std::vector<DeviceElement> elements;
    // Device and vdevice start tags below the root's children (inside another element), which
    // nothing reads.
    int deeperElements = 0;
};

SettingsFileContent parseSettingsFile(const QByteArray &text);

// The text one instance gets in a project load: the wrapper around the first element with its
// ID, which is all of the file an instance takes in a project load (it reads only its own
// element then). Each instance reads a few kilobytes instead of the whole project.
QByteArray projectTextFor(int id, const QByteArray &text, const SettingsFileContent &content);

// The major version of a version text: what stands before its first "." with every character
// that is not a digit dropped; -1 without a "." or without digits.
int majorVersion(const QString &version);
// The module that serves an element: modules renamed since their files were written.
QString moduleNameFor(const QString &name, const QString &version);

// The proposed name of a settings file for a device's preset label: characters other than
// letters, digits, blank, "-" and "_" become "_", at most 49 characters.
QString proposedFileName(const QByteArray &presetLabel);

} // namespace vexa
