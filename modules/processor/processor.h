// One processor on the bus as the module sees it: its ID and name, its blocks with their
// windows, its message queue and reply parser, request IDs and read-back decoder. Its poll
// decides what goes to the device; replies come back to the blocks through the set handler.
#pragma once

#include <QPoint>
#include <QSize>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "readBack.h"
#include "channelControls.h"
#include "deviceStatus.h"
#include "crossover.h"
#include "delay.h"
#include "dynamics.h"
#include "equaliser.h"
#include "filterGraph.h"
#include "moduleInterface.h"
#include "presets.h"
#include "routing.h"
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
    void setAdoptDeviceSettings(bool adopt) { adoptDeviceSettings_ = adopt; }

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

    int presetNumber() const { return presets_->currentNumber(); }
    const std::string &presetName() const { return presets_->currentName(); }
    // Name, preset number (three digits) and preset name, for a default file name.
    std::string presetLabel() const;

    // What the blocks draw with and where the host's view stands.
    const Skin &skin() const { return skin_; }
    const ViewPosition &view() const { return view_; }

    XmlProtocol &protocol() { return protocol_; }
    RequestIds &requestIds() { return requestIds_; }
    ReadBack &readBack() { return readBack_; }
    widgets::ChannelControls &controls() { return *controls_; }
    widgets::Equaliser &equaliser() { return *equaliser_; }
    widgets::FilterGraph &filterGraph() { return *filterGraph_; }
    widgets::Delay &delay() { return *delay_; }
    widgets::Dynamics &dynamics() { return *dynamics_; }
    widgets::Crossover &crossover() { return *crossover_; }
    DeviceStatus &status() { return *status_; }
    widgets::Presets &presets() { return *presets_; }
    widgets::Routing &routing() { return *routing_; }

    // The blocks' parts of the settings text, in the order of their elements.
    const std::vector<std::unique_ptr<SettingsPart>> &settingsParts() const { return settingsParts_; }

private:

    void signal(int code) const;
    void createBlocks();
    void createSettingsParts();
    static constexpr size_t kBlockCount = 9;
    std::array<widgets::Block *, kBlockCount> blocks() const;
    void onSet(int requestId, const uint8_t *data, int count);
    void onReadBackBlock(const uint8_t *data, int count, int part);
    void adoptReadBack();
    void preSend();
    void queueInitialSequence();
    void askReadBack();
    void markReadBackAsked();
    void askLostDeviceAnswersAgain();
    void askChannelName(int channel);
    bool localNameIsNewer(int channel) const;
    void queueChanges();
    void applyStatusChange();
    void queueEqualiserBands();
    void queueDelayChannels();
    void connectDelay();
    void queueDynamics();
    void connectDynamics();
    void queueCrossoverFilters();
    void connectCrossover();
    void queuePresets();
    void queueRouting();
    void queueGenerator();
    void presetNameExpiry();
    void updateGraph();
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
    bool selected_ = false;

    XmlProtocol protocol_;
    RequestIds requestIds_;
    ReadBack readBack_;

    // Blocks in the order they are created; their events call back into the device.
    std::unique_ptr<widgets::ChannelControls> controls_;
    std::unique_ptr<widgets::Equaliser> equaliser_;
    std::unique_ptr<widgets::Routing> routing_;
    std::unique_ptr<widgets::Crossover> crossover_;
    std::unique_ptr<widgets::Dynamics> dynamics_;
    std::unique_ptr<widgets::Delay> delay_;
    std::unique_ptr<DeviceStatus> status_;
    std::unique_ptr<widgets::FilterGraph> filterGraph_;
    std::unique_ptr<widgets::Presets> presets_;

    std::vector<std::unique_ptr<SettingsPart>> settingsParts_;

    bool closeAllRequest_ = false;
    widgets::Block *blockClosed_ = nullptr;
    std::array<bool, kBlockKinds> visibleFromFile_{};
    bool positionsFromLastLoad_ = false;
    // What the last poll queued, so that the pre-send step clears only what went out (a
    // change that could not be queued waits for a later poll instead of being lost).
    bool changesQueued_ = false;
    bool standbyQueued_ = false;
    bool deviceNameQueued_ = false;
    bool presetsQueued_ = false;
    // Per channel: a name went to the device after its name was last asked, so the answer
    // to that question is older than what the device holds.
    std::array<bool, 2> nameWrittenSinceAsked_{};
    // A preset name request is on its way; its expiry without reply lets the block ask again.
    bool presetNameAwaited_ = false;
    // The device's settings (both read-back blocks) and channel names asked and not yet
    // answered: a lost answer is asked again, kDeviceAnswerAttempts times in all.
    bool readBackAwaited_ = false;
    std::array<bool, 2> channelNameAwaited_{};
    int64_t deviceAnswersAskedAt_ = 0;
    int deviceAnswerAttempts_ = 0;
    // Per channel gain record, and the device name: changed by the user since the device's
    // settings were asked, so newer than what they will bring.
    std::array<bool, 2> gainEditedSinceReadBack_{};
    bool nameEditedSinceReadBack_ = false;
    std::array<bool, 2> gainPendingAtReadBack_{};
    bool namePendingAtReadBack_ = false;

};

} // namespace vexa::znseries
