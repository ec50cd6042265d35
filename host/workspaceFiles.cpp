// SPDX-License-Identifier: Apache-2.0
#include "workspaceFiles.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QStringList>
#include <set>

#include "diagnosticLog.h"
#include "dialogs.h"
#include "settingsFile.h"

namespace vexa {
namespace {

using platform::MessageKind;

// What is wrong with a file that could not be read as a whole project or settings file.
QString whyNotLoaded(const QString &path, const std::optional<QByteArray> &text)
{
    // The explanations go from the plainest to the last resort: existence, kind, permission, size,
    // a failed read, encoding. The root element is blamed only when none of these applies.
    const QFileInfo info(path);
    if (!info.exists())
        return WorkspaceFiles::tr("There is no such file.");
    if (!info.isFile())
        return WorkspaceFiles::tr("It is not a regular file.");
    if (!info.isReadable())
        return WorkspaceFiles::tr("You have no permission to read it.");
    // kSettingsFileLimit is in bytes; the integer division turns it into whole megabytes for the
    // message.
    if (info.size() > kSettingsFileLimit)
        return WorkspaceFiles::tr("It is larger than %1 MB, which no project is.")
            .arg(kSettingsFileLimit / (1024 * 1024));
    if (!text)
        return WorkspaceFiles::tr("It could not be read.");
    // A byte order mark, or exactly one of the first two bytes being zero (as in "<\0" for ASCII
    // stored as UTF-16), is taken as UTF-16. The size test keeps both index reads in range.
    if (text->startsWith("\xff\xfe") || text->startsWith("\xfe\xff")
        || (text->size() >= 2 && ((*text)[0] == '\0') != ((*text)[1] == '\0')))
        return WorkspaceFiles::tr("It is UTF-16 text; projects are read in UTF-8 or Latin-1.");
    return WorkspaceFiles::tr("It is no complete project or settings file: its root element \"vexa\" is missing or "
                              "not closed.");
}

// The program's own sentence, then what is wrong.
void warnNotLoaded(const QString &path, const QString &why)
{
    platform::showMessage(MessageKind::Warning,
                          WorkspaceFiles::tr("File %1 not found or loading error.").arg(path) + '\n' + why);
}

// The load's one warning: everything of the file that was refused or left out.
void warnNotEverything(const QString &path, const QStringList &problems)
{
    platform::showMessage(MessageKind::Warning,
                          WorkspaceFiles::tr("Not everything of %1 could be loaded:").arg(path) + '\n'
                              + problems.join('\n'));
}

QString idList(const std::vector<int> &ids)
{
    QStringList texts;
    for (int id : ids)
        texts << QString::number(id);
    return texts.join(QStringLiteral(", "));
}

bool isProjectMode(int mode)
{
    return mode == ModeProjectLayoutAndData || mode == ModeProjectData || mode == ModeProjectLayout;
}

template <typename Handler> void notify(const Handler &handler)
{
    if (handler)
        handler();
}

} // namespace

// The trailing () zero-fills the save buffer. It is allocated once and reused by element for every
// device.
WorkspaceFiles::WorkspaceFiles(DeviceInstances &devices, void *workspace)
    : devices_(devices), workspace_(workspace), saveBuffer_(new char[kSaveFileBufferSize]())
{
}

const char *WorkspaceFiles::element(int id)
{
    const DeviceFunctions &f = devices_.functionsOf(id);
    // The first byte is emptied so that a module reporting success without writing anything cannot
    // leave the previous device's text in place.
    saveBuffer_[0] = '\0';
    if (!f.bound || f.save(saveBuffer_.get(), id, ModeWholeSettings) != 1)
        return nullptr;
    // The last byte is forced to a terminator, so a module that fills the whole buffer still gives
    // a bounded string.
    saveBuffer_[kSaveFileBufferSize - 1] = '\0';
    return saveBuffer_.get();
}

bool WorkspaceFiles::collect(int id, QByteArray &body)
{
    // The text lives in the shared buffer, so it must be appended before the next element call
    // overwrites it.
    const char *text = element(id);
    if (text)
        body += text;
    return text != nullptr;
}

QByteArray WorkspaceFiles::collectProject(std::vector<int> *failedIds)
{
    // Grows with the workspace: 254 full devices never meet a fixed limit.
    QByteArray body;
    // IDs run upward from 0, so the body keeps ID order. An ID held by no device contributes its
    // kept element, if there is one, at the same position.
    for (int id = 0; id < DeviceTable::kRows; ++id) {
        if (!devices_.ids().inUse(id)) {
            if (const auto kept = keptElements_.find(id); kept != keptElements_.end())
                body += kept->second;
        } else if (!collect(id, body) && failedIds) {
            // With failedIds null, a device whose module gave no element is simply missing from
            // the body.
            failedIds->push_back(id);
        }
    }
    return body;
}

QByteArray WorkspaceFiles::projectDigest()
{
    // The loop mirrors collectProject in the same order but feeds the hash instead of a buffer.
    // Equal digests therefore stand for equal bodies.
    QCryptographicHash digest(QCryptographicHash::Blake2b_256);
    for (int id = 0; id < DeviceTable::kRows; ++id) {
        if (!devices_.ids().inUse(id)) {
            if (const auto kept = keptElements_.find(id); kept != keptElements_.end())
                digest.addData(kept->second);
            continue;
        }
        // A device whose module gives no element adds a zero byte and its ID; ID 7, for example,
        // adds 0 then '7'. Workspaces failing on different IDs therefore hash differently.
        if (const char *text = element(id))
            digest.addData(QByteArrayView(text));
        else   // still differs from a workspace without it; no element holds a zero byte
            digest.addData(QByteArray(1, '\0') + QByteArray::number(id));
    }
    return digest.result();
}

bool WorkspaceFiles::saveProject(const QString &path)
{
    std::vector<int> failed;
    // Every element is collected first, and write refuses the whole file if any device failed.
    const QByteArray body = collectProject(&failed);
    return write(path, body, failed);
}

bool WorkspaceFiles::saveDevice(const QString &path, int activeDevice)
{
    // Any ID below 1 counts as no selection here.
    if (activeDevice < 1) {
        platform::showMessage(MessageKind::Error, tr("Please select a device to save."));
        return false;
    }
    QByteArray body;
    std::vector<int> failed;
    // The one device's failure is reported through the same path as a project save.
    if (!collect(activeDevice, body))
        failed.push_back(activeDevice);
    return write(path, body, failed);
}

bool WorkspaceFiles::write(const QString &path, const QByteArray &body, const std::vector<int> &failedIds)
{
    // A file without some of its devices would pass for the whole workspace.
    if (!failedIds.empty()) {
        // Nothing is written, so an existing file keeps its complete contents.
        platform::showMessage(MessageKind::Warning,
                              tr("The settings of the devices with id %1 could not be read from their modules; %2 "
                                 "was not written.")
                                  .arg(idList(failedIds), path));
        return false;
    }
    // settingsFileText adds the wrapper around the collected elements before writing.
    if (!writeSettingsFile(path, settingsFileText(body))) {
        platform::showMessage(MessageKind::Warning, tr("Warning: File could not be saved! Write protected?"));
        return false;
    }
    return true;
}

std::optional<QByteArray> WorkspaceFiles::readForModules(const QString &path, int &unheldCharacters)
{
    // The count is reset first, so it reads zero when the file cannot be read.
    unheldCharacters = 0;
    const std::optional<QByteArray> text = readSettingsFile(path);
    if (!text)
        return std::nullopt;
    // Characters the devices cannot hold become '?' and are counted in unheldCharacters.
    return inDeviceCharacterSet(*text, unheldCharacters);
}

LoadResult WorkspaceFiles::load(const QString &path, int mode, int activeDevice, const std::set<int> &keepDevicesOf)
{
    int unheld = 0;
    const std::optional<QByteArray> text = readForModules(path, unheld);
    // Only text that was actually read is parsed.
    const SettingsFileContent content = text ? parseSettingsFile(*text) : SettingsFileContent{};
    if (!content.complete) {
        // whyNotLoaded gets the optional itself, so it can tell a read failure from a malformed
        // file. The workspace is untouched, and the default LoadResult reports not loaded.
        warnNotLoaded(path, whyNotLoaded(path, text));
        return {};
    }
    // Said once, with what else the load could not take.
    const QString unheldLine =
        unheld > 0 ? tr("%1 characters of names beyond the devices' character set became \"?\"").arg(unheld)
                   : QString();
    // A project whose devices all sit deeper than the root's children (hand-edited, or another
    // program's) would empty the workspace for nothing.
    if (content.elements.empty() && content.deeperElements > 0) {
        platform::showMessage(MessageKind::Warning,
                              tr("Nothing of %1 could be loaded: its %2 device elements are not directly inside "
                                 "its root element \"vexa\".")
                                  .arg(path, QString::number(content.deeperElements)));
        return {};
    }
    // Project modes go to loadProject; every other mode loads into the single active device.
    if (isProjectMode(mode))
        return loadProject(path, *text, content, mode, keepDevicesOf, unheldLine);
    // Only -1 means no device here, whereas saveDevice refuses every ID below 1.
    if (activeDevice == -1) {
        platform::showMessage(MessageKind::Error, tr("Please select a device to load."));
        return {};
    }
    const DeviceFunctions &f = devices_.functionsOf(activeDevice);
    // The module receives the whole file text. An unbound function set skips the load and still
    // counts as loaded; a bound load returning below 1 fails the whole load.
    if (f.bound && f.load(text->constData(), activeDevice, mode) < 1) {
        warnNotLoaded(path, tr("The device's module could not take its settings."));
        return {};
    }
    QStringList problems;
    if (!unheldLine.isEmpty())
        problems << unheldLine;
    if (const QString leftOut = leftOutBy(activeDevice); !leftOut.isEmpty())
        problems << leftOut;
    if (!problems.isEmpty())
        warnNotEverything(path, problems);
    // loaded is true, and somethingRefused is set exactly when the warning went out.
    return {true, !problems.isEmpty()};
}

std::vector<OnlineChange> WorkspaceFiles::onlineChanges(const QString &path, int mode, int activeDevice)
{
    std::vector<OnlineChange> changes;
    // These two modes return no changes without even reading the file.
    if (mode == ModeProjectLayout || mode == ModeWindowPlacement)
        return changes;
    int unheld = 0;
    const std::optional<QByteArray> text = readForModules(path, unheld);
    const SettingsFileContent content = text ? parseSettingsFile(*text) : SettingsFileContent{};
    if (!content.complete)
        return changes;   // the load says so
    if (!isProjectMode(mode)) {
        // In a single-device mode, only a selected device with an ID above 0 is asked.
        if (activeDevice > 0)
            if (auto change = onlineChange(devices_, activeDevice, *text, mode))
                changes.push_back(*change);
        return changes;
    }
    // Only the first element of each ID from 1 to 254 is considered, matching loadProject, which
    // loads only the first of a repeated ID.
    std::set<int> seen;
    for (const DeviceElement &e : content.elements)
        if (e.id >= 1 && e.id <= 254 && seen.insert(e.id).second)
            if (auto change = onlineChange(devices_, e.id, projectTextFor(e.id, *text, content), mode))
                changes.push_back(*change);
    return changes;
}

QString WorkspaceFiles::leftOutBy(int id) const
{
    const DeviceFunctions &f = devices_.functionsOf(id);
    // Both buffers start zeroed and get a forced final terminator, so a module that fills them
    // completely still yields a bounded Latin-1 string.
    char text[kLoadLeftOutBufferSize] = {};
    if (!f.getLoadLeftOut || f.getLoadLeftOut(text, id) != 1)
        return {};
    text[kLoadLeftOutBufferSize - 1] = '\0';
    char name[kNameBufferSize] = {};
    // If getName fails, the name is emptied rather than keeping whatever the module wrote.
    if (f.getName(name, id) != 1)
        name[0] = '\0';
    name[kNameBufferSize - 1] = '\0';
    return tr("id %1 \"%2\": %3").arg(id).arg(QString::fromLatin1(name), QString::fromLatin1(text));
}

LoadResult WorkspaceFiles::loadProject(const QString &path, const QByteArray &text, const SettingsFileContent &content,
                                 int mode, const std::set<int> &keepDevicesOf, const QString &unheldLine)
{
    DeviceTable &ids = devices_.ids();
    QStringList problems;
    // Problems that lose part of the file; an element kept unread loses nothing.
    int losses = 0;
    if (!unheldLine.isEmpty()) {
        problems << unheldLine;
        ++losses;
    }
    if (content.deeperElements > 0) {
        problems << tr("%1 device elements not directly inside the root element \"vexa\" were not read")
                        .arg(content.deeperElements);
        ++losses;
    }

    // ModeProjectData keeps the existing device set and goes straight to loading data into the
    // devices that exist.
    if (mode != ModeProjectData) {
        // Decide what the file can give before anything of the workspace goes.
        struct Creation {
            int id;
            int moduleIndex;
        };
        std::vector<Creation> creations;
        std::map<int, QByteArray> kept;
        std::set<int> taken;
        // This first pass changes nothing in the workspace. Bad IDs and repeats are counted as
        // losses, and elements no module serves are set aside byte for byte.
        for (const DeviceElement &e : content.elements) {
            const QString label = QString::fromLatin1(e.idText);
            if (e.id < 1 || e.id > 254) {
                problems << tr("id %1: not a device ID from 1 to 254").arg(label);
                ++losses;
                continue;
            }
            if (!taken.insert(e.id).second) {
                problems << tr("id %1: given more than once, only the first is loaded").arg(label);
                ++losses;
                continue;
            }
            // An element with no module name, or with a negative major, is treated as unserved,
            // just like one that findDeviceModule cannot match.
            const int module = e.moduleName.isEmpty() || e.major < 0 ? -1
                                                                      : devices_.modules().findDeviceModule(e.moduleName, e.major);
            if (module < 0) {
                problems << tr("id %1: no installed module serves \"%2\" version \"%3\"")
                                        .arg(label, e.moduleName, e.version);
                // The exact bytes from begin to end, followed by CRLF, are stored so that a later
                // save writes them back unchanged.
                kept[e.id] = text.mid(e.begin, e.end - e.begin) + "\r\n";
                continue;
            }
            creations.push_back({e.id, module});
        }
        // When the file has elements but none can be created, the old workspace stays. A file with
        // no elements at all still goes on and empties it.
        if (creations.empty() && !content.elements.empty()) {
            platform::showMessage(MessageKind::Warning,
                                  tr("Nothing of %1 could be loaded:").arg(path) + '\n' + problems.join('\n'));
            return {};
        }

        // Only now does the old workspace go. emptyWorkspace clears keptElements_, which is why
        // the new map is assigned after it.
        emptyWorkspace();
        if (!kept.empty()) {
            std::vector<int> keptIds;
            for (const auto &[id, element] : kept)
                keptIds.push_back(id);
            problems << tr("the elements of id %1 are kept as they are and saved back unchanged")
                            .arg(idList(keptIds));
        }
        keptElements_ = std::move(kept);
        // A flag of 1 in mode ProjectLayoutAndData asks each new instance for the file's data.
        // Devices in keepDevicesOf always get 0, so they read their device's own settings.
        const int dataFlag = mode == ModeProjectLayoutAndData ? 1 : 0;
        for (const Creation &c : creations)
            if (devices_.addDevice(workspace_, c.id, c.moduleIndex, keepDevicesOf.count(c.id) ? 0 : dataFlag) == -1) {
                problems << tr("id %1: still in use by a device that could not be removed").arg(c.id);
                ++losses;
            }
        // Once for all: the list is rebuilt whole each time, and nothing is drawn in between.
        notify(onDeviceListChanged);
    }

    std::vector<int> failed;
    QStringList leftOut;
    // This second pass hands each device its part of the file. Kept devices are skipped in a data
    // load and otherwise get only their layout.
    for (int id = 1; id <= 254; ++id) {
        if (!ids.inUse(id))
            continue;
        const bool keep = keepDevicesOf.count(id) > 0;
        if (keep && mode == ModeProjectData)
            continue;
        const int deviceMode = keep ? ModeProjectLayout : mode;
        const DeviceFunctions &f = devices_.functionsOf(id);
        if (f.bound && f.load(projectTextFor(id, text, content).constData(), id, deviceMode) < 1)
            failed.push_back(id);
        else if (const QString line = leftOutBy(id); !line.isEmpty())
            leftOut << line;
    }
    // In a data load the failing devices existed before, so they are only reported. In the other
    // modes they were created for this load and are replaced or removed.
    if (!failed.empty() && mode == ModeProjectData) {
        problems << tr("the devices with id %1 could not take their settings").arg(idList(failed));
    } else if (!failed.empty()) {
        // Created to send the file's settings, which they could not take: a processor is
        // created again to read its device's own instead, so that nothing of its goes to the
        // device; a group, which has nothing to read, is left out rather than kept blank.
        std::vector<int> reading;
        std::vector<int> leftOutIds;
        for (int id : failed) {
            const int module = ids.moduleOf(id);
            const bool group = devices_.functionsOf(id).group;
            // An instance that cannot be destroyed stays as it is and appears in neither list.
            if (devices_.destroyInstance(id) < 1)
                continue;
            // A group is dropped. A processor is created again with data flag 0 so that it reads
            // its device's own settings; if that creation fails, it is dropped too.
            if (group) {
                leftOutIds.push_back(id);
            } else if (devices_.addDevice(workspace_, id, module, 0) >= 0) {
                reading.push_back(id);
            } else {
                leftOutIds.push_back(id);
            }
        }
        notify(onDeviceListChanged);
        if (!reading.empty())
            problems << tr("the devices with id %1 could not take their settings and keep their devices' own")
                            .arg(idList(reading));
        if (!leftOutIds.empty())
            problems << tr("the devices with id %1 could not take their settings and were left out")
                            .arg(idList(leftOutIds));
    }
    // Each failed device and each left-out line counts as a loss.
    losses += int(failed.size() + leftOut.size());
    problems << leftOut;
    // Once every instance exists, each device that provides makeVisible gets it; this is skipped
    // in a data-only load.
    if (mode != ModeProjectData)
        for (int id = 1; id <= 254; ++id)
            if (ids.inUse(id))
                if (const auto makeVisible = devices_.functionsOf(id).makeVisible)
                    makeVisible(id);

    // onWorkspaceReplaced fires in every project mode, so earlier steps are dropped even after a
    // data-only load.
    notify(onWorkspaceReplaced);
    if (!problems.isEmpty())
        warnNotEverything(path, problems);
    // loaded is true once the workspace changed, even when losses were reported.
    return {true, losses > 0};
}

void WorkspaceFiles::emptyWorkspace()
{
    // Kept elements belong to the old project and go with it.
    keptElements_.clear();
    DeviceTable &ids = devices_.ids();
    for (int id = 1; id <= 254; ++id) {
        if (!ids.inUse(id))
            continue;
        // A device that cannot be destroyed keeps its ID in use, which a following addDevice for
        // that ID reports as still in use; communicationClear is called for it instead.
        if (devices_.destroyInstance(id) < 1) {
            platform::showMessage(MessageKind::Error, tr("unknown device (cannot remove)"));
            devices_.communicationClear(id);
        }
    }
    // Both handlers fire even when nothing was destroyed.
    notify(onDeviceListChanged);
    notify(onWorkspaceReplaced);
}

} // namespace vexa
