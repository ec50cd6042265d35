// SPDX-License-Identifier: Apache-2.0
// One group in the workspace: its control channels (the controls block), the N-channel
// equaliser and filter graph, the preset selector and the remote sends with their window. A
// group never talks to the bus: its poll writes what changed as settings text addressed to the
// receiving processors, which the host hands to every processor instance.
#pragma once

#include <QPointer>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "userEdits.h"
#include "equaliser.h"
#include "filterGraph.h"
#include "groupControls.h"
#include "groupModel.h"
#include "moduleInterface.h"
#include "presets.h"
#include "readBack.h"
#include "remoteSections.h"
#include "remoteSends.h"
#include "remoteSendsWindow.h"
#include "requestIds.h"
#include "settingsWriter.h"
#include "skin.h"
#include "viewPosition.h"
#include "xmlProtocol.h"

class QWidget;

namespace vexa::group {

class Group {
public:
    enum class ShowResult { Opened, AlreadyOpen };
    // What DEVICE_BUFFER hands over at most (the host's group buffer less its zero).
    static constexpr size_t kBufferTextLimit = kGroupBufferSize - 1;

    // model, skin and view are the module's and outlive the instance.
    Group(QWidget *parentWindow, const GroupModel &model, const Skin &skin, const ViewPosition &view,
          SignalFunction signal);
    ~Group();
    Group(const Group &) = delete;
    Group &operator=(const Group &) = delete;

    const GroupModel &model() const { return model_; }
    int id() const { return id_; }
    // Captions follow.
    void setId(int id);
    const std::string &name() const { return name_; }
    // Trimmed text, or the module's description when empty; captions; signal 7.
    void rename(std::string_view text);

    // DEVICE_POLL: commits typed values; with a link, writes the remote-send text. True when a
    // section counted as written.
    bool poll(int linkState);
    // DEVICE_BUFFER: clears what the text carried and copies it (an empty text when it cannot
    // be handed over whole).
    void writeBuffer(char *buffer, size_t maxChars = kBufferTextLimit);
    const std::string &remoteSendText() const { return writer_.textSoFar(); }
    // DEVICE_PUTXML: parsed, without further effect.
    void receive(std::string_view text);
    // DEVICE_SIGNAL 2 and 3.
    void setActive(bool active);
    // DEVICE_SHOW; signal 6 when the window was opened now.
    ShowResult showControls();
    // DEVICE_MAKE_VISIBLE: when the last settings text placed the windows, opens and closes
    // them as it said and true; otherwise nothing and false.
    bool makeVisible();
    // What the last DEVICE_LOAD said: the visible flags of the controls, equaliser, graph and
    // presets windows, and whether it placed the windows.
    void setVisibleFromFile(const std::array<bool, 4> &visible) { visibleFromFile_ = visible; }
    void setPositionsFromLastLoad(bool placed) { positionsFromLastLoad_ = placed; }
    // The controls' EQ switch and the equaliser's block switch together.
    void setEqSwitch(bool on);
    // A text's sends replace the table: the first 64 in control, ID and output order; the
    // rest are left out and told as the load's left-out text. The sends window shows the result.
    void replaceSends(const std::vector<std::array<std::array<bool, 2>, RemoteSends::kLastId>> &sends);
    // What the last DEVICE_LOAD read but left out (DEVICE_GET_LOAD_LEFT_OUT); empty: nothing.
    const std::string &loadLeftOut() const { return loadLeftOut_; }
    void clearLoadLeftOut() { loadLeftOut_.clear(); }
    // After a load nothing is pending for the receiving processors.
    void clearPending();
    // DEVICE_UPDATE: graph, close-all and a closed window's switch.
    void update();
    // DEVICE_LIST_UPDATE: names in the sends window; sends go only to IDs the list has in use.
    void updateDeviceList(const DeviceListEntry *list);
    bool deviceKnown(int id) const { return id >= 1 && id <= 254 && deviceInUse_[size_t(id - 1)]; }

    GroupControls &controls() { return *controls_; }
    widgets::Equaliser &equaliser() { return *equaliser_; }
    widgets::FilterGraph &filterGraph() { return *filterGraph_; }
    widgets::Presets &presets() { return *presets_; }
    RemoteSends &sends() { return sends_; }
    RemoteSendsWindow &sendsWindow() { return *sendsWindow_; }

    // The settings text after the user's last edit step.
    EditBase &editBase() { return editBase_; }

private:
    void signal(int code) const;
    std::vector<widgets::Block *> blocks() const;
    // The block windows behind the controls' window buttons, in the order of the visible flags
    // of DEVICE_LOAD after the controls' own.
    struct WindowButtonBlock {
        widgets::Block *block;
        GroupControls::WindowButton button;
    };
    std::array<WindowButtonBlock, 3> blockWindows() const;
    void connectBlocks();
    void openCloseWindows();
    void showBlockWindow(widgets::Block &block, bool on);
    void showSendsWindow(bool on);
    void closeAllWindows();
    void updateGraph();
    bool writeRemoteSendText();
    // The (control, output) pairs that send to id, in control then output order.
    void sendersTo(int id, Senders &senders) const;

    QWidget *parentWindow_;
    const GroupModel &model_;
    const Skin &skin_;
    const ViewPosition &view_;
    SignalFunction signal_;
    int id_ = 0;
    std::string name_;

    XmlProtocol protocol_;
    RequestIds requestIds_;
    ReadBack readBack_;

    std::unique_ptr<GroupControls> controls_;
    std::unique_ptr<widgets::Equaliser> equaliser_;
    std::unique_ptr<widgets::FilterGraph> filterGraph_;
    std::unique_ptr<widgets::Presets> presets_;
    RemoteSends sends_;
    QPointer<RemoteSendsWindow> sendsWindow_;
    std::array<bool, 254> deviceInUse_;

    static constexpr size_t kSections = 3;
    std::array<std::unique_ptr<RemoteSection>, kSections> sections_;
    SettingsWriter writer_;
    Senders senders_;   // reused by every ID

    bool closeAllPending_ = false;
    widgets::Block *closedBlock_ = nullptr;
    bool sendsWindowClosed_ = false;
    bool positionsFromLastLoad_ = false;
    std::string loadLeftOut_;
    std::array<bool, 4> visibleFromFile_{};
    EditBase editBase_;
};

} // namespace vexa::group
