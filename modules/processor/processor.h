// SPDX-License-Identifier: Apache-2.0
// One processor on the bus as the module sees it: its ID and name, its blocks' device parts in
// the order the device takes their records, its message queue and reply parser, request IDs,
// read-back decoder and timers. Its poll decides what goes to the device; replies come back to
// the parts through the set handler.
#pragma once

#include <QPoint>
#include <QSize>
#include <array>
#include <cstdlib>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "moduleInterface.h"
#include "userEdits.h"
#include "processorParts.h"
#include "readBack.h"
#include "requestIds.h"
#include "settingsPart.h"
#include "skin.h"
#include "viewPosition.h"
#include "xmlProtocol.h"

class QWidget;

namespace vexa::znseries {

// Where the window of a block that is not built yet was placed (workspace coordinates); the
// block takes this over when it is built.
struct WindowPlacement {
    int left = 0;
    int top = 0;
    bool placed = false;

    // Kept inside the workspace with the window's size.
    void placeInWorkspace(int x, int y, QSize size)
    {
        const QPoint at = widgets::BlockWindow::keptInWorkspace({x, y}, size);
        left = at.x();
        top = at.y();
        placed = true;
    }
};

class Processor {
public:
    enum class ShowResult { Opened, AlreadyOpen };

    // The text DEVICE_BUFFER hands over at most.
    static constexpr int kBufferTextLimit = 10000;
    // How long the device's settings and channel names may take before they are asked again,
    // and how often they are asked in all.
    static constexpr int kDeviceAnswerWaitSeconds = 5;
    static constexpr int kDeviceAnswerAttempts = 3;

    // skin and view are the module's, shared by all instances; they outlive the instance.
    Processor(QWidget *parentWindow, const Skin &skin, const ViewPosition &view, bool adoptDeviceSettings,
               SignalFunction signal);
    ~Processor();
    Processor(const Processor &) = delete;
    Processor &operator=(const Processor &) = delete;

    int id() const { return id_; }
    // The message address follows; the device renames itself with its current name.
    void setId(int id);

    const std::string &name() const { return name_; }
    // Trimmed text, or the device type name when it is empty; signal 7. A rename asked for by
    // the user, the host, a settings text or a read-back is also sent to the device.
    void rename(std::string_view text, bool sendToDevice);
    bool namePending() const { return namePending_; }

    bool adoptDeviceSettings() const { return adoptDeviceSettings_; }
    // The device's settings were read since they were last asked for: what the instance holds
    // is what the device holds, but for edits on their way.
    bool deviceSettingsRead() const { return deviceSettingsRead_; }
    void setAdoptDeviceSettings(bool adopt) { adoptDeviceSettings_ = adopt; }

    // Settings meant to go over the device's (adoptDeviceSettings false) wait when the device
    // comes online, while the device's own are read for comparison, until releaseHeld.
    void setHoldPrepared(bool hold) { holdPrepared_ = hold; }
    bool holdsBack() const { return holdingBack_; }
    // The device's settings are on their way (asked and neither answered nor given up).
    bool deviceSettingsAwaited() const { return readBackAwaited_; }
    // What becomes of what is held back (HeldDecision); false when nothing was.
    bool releaseHeld(int decision);
    // Takes the device's settings of another instance's read-back, as if they were read.
    void adoptReadBackOf(const ReadBack &readBack);

    // DEVICE_POLL: true when the host should fetch the buffer.
    bool poll(int linkState);
    // DEVICE_BUFFER: the pre-send step, then the queued records as text (never a record cut
    // in half; what does not fit waits for the next call).
    int writeBuffer(char *buffer, int maxChars = kBufferTextLimit);
    // DEVICE_PUTXML.
    void receive(std::string_view text);
    // DEVICE_READBACK: forget earlier parts and ask both channels again.
    void startReadBack();
    // DEVICE_SIGNAL 2 and 3: the host's selected device.
    void setActive(bool active);
    bool isActive() const { return selected_; }
    // DEVICE_SHOW; signal 6 when the window was opened now.
    ShowResult showControls();
    // DEVICE_MAKE_VISIBLE: when the last settings text applied window positions, open and
    // close the windows as it said and true; otherwise nothing and false.
    bool makeVisible();
    // What the last settings text said (DEVICE_LOAD).
    void setVisibleFromFile(const std::array<bool, kBlockKinds> &visible) { visibleFromFile_ = visible; }
    void setPositionsFromLastLoad(bool applied) { positionsFromLastLoad_ = applied; }
    // DEVICE_UPDATE.
    void update();

    // What the device reported about itself (class code 0 and no version until it answers).
    int classCode() const { return status_->classCode(); }
    std::string firmwareVersion() const { return status_->firmwareVersion().toStdString(); }
    // The type name of the device's class, or the family name.
    std::string deviceTypeName() const;

    int presetNumber() const { return blockOf<widgets::Presets>().currentNumber(); }
    const std::string &presetName() const { return blockOf<widgets::Presets>().currentName(); }
    // Name, preset number (three digits) and preset name, for a default file name.
    std::string presetLabel() const;

    // What the blocks draw with and where the host's view stands.
    const Skin &skin() const { return skin_; }
    const ViewPosition &view() const { return view_; }

    XmlProtocol &protocol() { return protocol_; }
    RequestIds &requestIds() { return requestIds_; }
    ReadBack &readBack() { return readBack_; }
    widgets::ChannelControls &controls() { return *controls_; }
    DeviceStatus &status() { return *status_; }
    // A block by its type.
    template <class B> B &blockOf() const
    {
        for (const auto &part : parts_)
            if (auto *block = dynamic_cast<B *>(&part->block()))
                return *block;
        std::abort();   // every block type has its part
    }
    widgets::Equaliser &equaliser() { return blockOf<widgets::Equaliser>(); }
    widgets::FilterGraph &filterGraph() { return blockOf<widgets::FilterGraph>(); }
    widgets::Delay &delay() { return blockOf<widgets::Delay>(); }
    widgets::Dynamics &dynamics() { return blockOf<widgets::Dynamics>(); }
    widgets::Crossover &crossover() { return blockOf<widgets::Crossover>(); }
    widgets::Presets &presets() { return blockOf<widgets::Presets>(); }
    widgets::Routing &routing() { return blockOf<widgets::Routing>(); }

    // The blocks' parts of the settings text, in the order of their elements.
    const SettingsParts &settingsParts() const { return settingsParts_; }

    // The settings text after the user's last edit step.
    EditBase &editBase() { return editBase_; }

private:
    void signal(int code) const;
    void createParts();
    void connectParts();
    DevicePart *partOf(const widgets::Block *block) const;
    void onSet(int requestId, const uint8_t *data, int count);
    void onReadBackBlock(const uint8_t *data, int count, int part);
    void adoptReadBack();
    void preSend();
    void queueInitialSequence();
    void askReadBack();
    void markReadBackAsked();
    void askLostDeviceAnswersAgain();
    void dropUnsent();
    uint8_t partIndex(const DevicePart *part) const;
    void resendUnacknowledged(int requestId);
    void askChannelName(int channel);
    void queueChanges();
    void applyStatusChange();
    void openCloseBlockWindows();
    void showBlockWindow(widgets::Block &block, bool on);
    void resetWindowPositions();
    void closeAllWindows();
    QWidget *parentWindow_;
    const Skin &skin_;
    const ViewPosition &view_;
    SignalFunction signal_;
    int id_ = 0;
    std::string name_;
    bool namePending_ = false;
    bool adoptDeviceSettings_;
    bool holdPrepared_ = false;
    bool holdingBack_ = false;
    bool selected_ = false;
    PollPlan pollPlan_;

    XmlProtocol protocol_;
    RequestIds requestIds_;
    UnacknowledgedRecords unacknowledged_{};
    std::vector<UnacknowledgedRecord> resending_;
    ReadBack readBack_;

    // The device parts in the order the device takes their records; the channel controls and
    // the status are the device's own as well (window buttons, block switches, online state).
    std::vector<std::unique_ptr<DevicePart>> parts_;
    ChannelControlsPart *controlsPart_ = nullptr;
    widgets::ChannelControls *controls_ = nullptr;
    DeviceStatus *status_ = nullptr;
    SettingsParts settingsParts_;

    bool closeAllRequest_ = false;
    widgets::Block *blockClosed_ = nullptr;
    std::array<bool, kBlockKinds> visibleFromFile_{};
    bool positionsFromLastLoad_ = false;
    // What the last poll queued, so that the pre-send step clears only what went out (a
    // change that could not be queued waits for a later poll instead of being lost).
    bool changesQueued_ = false;
    bool requestsQueued_ = false;
    bool standbyQueued_ = false;
    bool deviceNameQueued_ = false;
    // The device's settings (both read-back blocks) and channel names asked and not yet
    // answered: a lost answer is asked again, kDeviceAnswerAttempts times in all.
    bool readBackAwaited_ = false;
    bool deviceSettingsRead_ = false;
    int64_t deviceAnswersAskedAt_ = 0;
    int deviceAnswerAttempts_ = 0;
    // The device name: changed since the device's settings were asked, so newer than what they
    // will bring; or waiting to go out when they were asked, so older.
    bool nameEditedSinceReadBack_ = false;
    bool namePendingAtReadBack_ = false;

    EditBase editBase_;
};

} // namespace vexa::znseries
