// SPDX-License-Identifier: Apache-2.0
// The presets block: the preset last recalled or stored with its name, the names of all 100
// presets as the device tells them one by one, and the load and save windows. Recall, store
// and name requests wait in the block until the owner's poll sends them.
#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <array>
#include <string>

#include "block.h"

class QComboBox;
class QLineEdit;

namespace vexa::widgets {

class ButtonLayer;

// The "Load preset" and "Save preset" windows: a list of presets, in the save window also the
// name box. Modal, on top, freed when closed.
class PresetWindow : public QDialog {
    Q_DECLARE_TR_FUNCTIONS(PresetWindow)

public:
    enum class Kind { Load, Save };
    static constexpr int kVisibleRows = 25;

    // first: the preset of the list's first entry.
    PresetWindow(Kind kind, int first, QWidget *parent);

    Kind kind() const { return kind_; }
    int firstPreset() const { return first_; }
    QComboBox *list() const { return list_; }
    QLineEdit *nameBox() const { return nameBox_; }
    // The entry of preset n: its number and name, or " [wait...]" while unknown.
    void setEntry(int n, const std::string &name, bool known);
    void select(int n);
    // The preset of the selected entry, 0 when none is.
    int selectedPreset() const;
    // The saved name of each entry, for the name box.
    const std::string &entryName(int n) const;

private:
    Kind kind_;
    int first_;
    QComboBox *list_;
    QLineEdit *nameBox_ = nullptr;
    std::array<std::string, 101> names_{};
};

class Presets : public Block {
public:
    static constexpr int kFirst = 1;
    static constexpr int kLast = 100;
    static constexpr int kFirstWritable = 11;
    // A lost name reply is asked for once more, never again: each outstanding request holds
    // back the parameter sends.
    static constexpr int kNameAsks = 2;
    enum Action { None = 0, Recall = 1, Store = 2 };

    static constexpr QPointF kNumberAt{15, 45};
    static constexpr QPointF kNameAt{15, 60};
    static constexpr int kNameWidth = 150;   // a whole name of 16 characters
    static constexpr QPointF kSaveAt{133, 70};
    static constexpr QPointF kLoadAt{171, 70};

    // storable: the window has the save button (a processor's; a group only recalls).
    explicit Presets(BlockImages images, bool storable = true);
    ~Presets() override;

    int currentNumber() const { return currentNumber_; }
    const std::string &currentName() const { return currentName_; }
    // Numbers outside 1 to 100 are ignored; false then.
    bool setNumber(int n);
    void setName(const std::string &text);
    // A decoded name reply; numbers outside 1 to 100 are ignored.
    void nameReply(int n, const std::string &name);
    const std::string &presetName(int n) const;
    bool nameKnown(int n) const;

    // ---- what the poll sends ----
    // Picks the next name to ask for; true when that happened or an action is pending.
    bool pending();
    Action pendingAction() const { return pendingAction_; }
    void setPendingAction(Action action) { pendingAction_ = action; }
    bool nameRequestPending() const { return nameRequestPending_; }
    int nameRequestNumber() const { return nameRequestNumber_; }
    void clearPending();
    // The request for the name asked last expired without reply: ask again while asks are left.
    void nameRequestLost();

    // ---- windows ----
    void refresh() override;
    void openLoadWindow();
    void openSaveWindow();
    PresetWindow *loadWindow() const { return loadWindow_; }
    PresetWindow *saveWindow() const { return saveWindow_; }
    // Applies the window's choice as its OK button does.
    void acceptLoad(int preset);
    void acceptSave(int preset, const std::string &name);

protected:
    void buildWindow() override;
    void windowClosing() override;

private:
    static bool inRange(int n) { return n >= kFirst && n <= kLast; }
    void fillWindow(PresetWindow &window) const;
    void updateEntry(int n);
    void closePresetWindows();

    BlockImages images_;
    bool storable_;
    std::array<std::string, kLast + 1> names_{};
    std::array<bool, kLast + 1> nameKnown_{};     // asked for or known
    std::array<bool, kLast + 1> nameReceived_{};
    std::array<int, kLast + 1> nameAsks_{};
    int currentNumber_ = 0;
    std::string currentName_;
    Action pendingAction_ = None;
    bool nameRequestPending_ = false;
    int nameRequestNumber_ = 0;
    int nameAskedLast_ = 0;
    FontLayer *numberText_ = nullptr;
    FontLayer *nameText_ = nullptr;
    QPointer<PresetWindow> loadWindow_;
    QPointer<PresetWindow> saveWindow_;
};

} // namespace vexa::widgets
