// SPDX-License-Identifier: Apache-2.0
// The presets block inside a processor instance: names learnt one per reply (a lost reply asked
// once more), name replies of any shape, the load and save windows and what their OK sends.
#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>

#include "buttonLayer.h"
#include "deviceFixture.h"

using namespace vexa;
using namespace vexa::test;
using widgets::Presets;
using widgets::PresetWindow;

namespace {

// A name reply for preset n: number, a zero byte, then the name's bytes as given.
std::string nameReply(int n, const std::string &name)
{
    // Bytes: the preset number cut to 8 bits, a zero byte, then the name's bytes unchanged,
    // returned as hex text. For example, nameReply(12, "Ab") is the bytes 12, 0, 0x41, 0x62.
    std::vector<uint8_t> b{uint8_t(n), 0};
    b.insert(b.end(), name.begin(), name.end());
    return hexOf(b);
}

// Clicks each button in the window's button box whose text matches. An unknown text clicks
// nothing.
void press(PresetWindow &window, const QString &button)
{
    for (QAbstractButton *b : window.findChild<QDialogButtonBox *>()->buttons())
        if (b->text() == button)
            b->click();
}

// Tests start with the device online and the initial sequence already polled, so the next polls
// come from the presets block.
class PresetsInDevice : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        bringOnline();
        pollCommands();   // initial sequence
    }

    // Polls once and returns the adrl of a queued name request, 0 without one. The status
    // polls of the same buffer are answered, as the device does.
    int pollNameRequest()
    {
        // A poll that sends nothing counts as "no name request".
        if (!device->poll(1))
            return 0;
        int asked = 0;
        std::vector<int> statusPolls;
        // Command 0x8E is the name request, and its adrl carries the preset number. If a poll held
        // several, the last one would win.
        for (int i = 0; i < device->protocol().queuedCount(); ++i) {
            const ParameterRecord &r = device->protocol().queued(i);
            if (r.command == 0x8E)
                asked = r.adrl;
            else if (r.id == RequestCommand7 || r.id == RequestOperatingTime)
                statusPolls.push_back(r.id);
        }
        // A zero-filled text of kBufferTextLimit + 1 characters completes the poll's buffer. Only
        // after that are the collected status polls answered with 00.
        std::string text(size_t(znseries::Processor::kBufferTextLimit) + 1, '\0');
        device->writeBuffer(text.data());
        for (int id : statusPolls)
            answer(id, "00");
        return asked;
    }

    // Answers presets 1 to 100 in order as "Name n", asserting that each poll asks exactly the
    // next number.
    void learnAllNames()
    {
        for (int n = 1; n <= 100; ++n) {
            ASSERT_EQ(pollNameRequest(), n);
            answer(RequestPresetName, nameReply(n, "Name " + std::to_string(n)));
        }
    }

    // The records of one poll as (command, adrl).
    std::vector<std::pair<int, int>> pollRecords()
    {
        std::vector<std::pair<int, int>> records;
        // An empty list means the poll sent nothing. Otherwise the records come in queue order.
        if (!device->poll(1))
            return records;
        for (int i = 0; i < device->protocol().queuedCount(); ++i)
            records.emplace_back(device->protocol().queued(i).command, device->protocol().queued(i).adrl);
        return records;
    }
};

TEST_F(PresetsInDevice, NamesAreLearntOnePerReplyFromPresetOne)
{
    ASSERT_EQ(pollNameRequest(), 1);
    // While the reply is outstanding nothing else is asked and no parameter goes out.
    device->controls().setAll({}, true);
    // A result of 0 means either no poll at all or a poll without a name request.
    EXPECT_EQ(pollNameRequest(), 0);
    // The reply pads the name with blanks to 16 bytes. The trailing blanks are dropped from the
    // learnt name.
    answer(RequestPresetName, nameReply(1, "Factory 1       "));
    EXPECT_EQ(device->presets().presetName(1), "Factory 1");
    for (int n = 2; n <= 100; ++n) {
        ASSERT_EQ(pollNameRequest(), n);
        answer(RequestPresetName, nameReply(n, "P" + std::to_string(n)));
    }
    // After preset 100 the block asks for no more names.
    EXPECT_EQ(pollNameRequest(), 0);
    EXPECT_TRUE(device->presets().nameKnown(100));
}

// Mend: a name whose reply is lost is asked once more when its request expires, then given up.
TEST_F(PresetsInDevice, ALostNameReplyIsAskedOnceMore)
{
    ASSERT_EQ(pollNameRequest(), 1);
    // advance(30) lets the outstanding request expire, so the next poll asks for preset 1 a second
    // time.
    advance(30);
    EXPECT_EQ(pollNameRequest(), 1);
    advance(30);
    EXPECT_EQ(pollNameRequest(), 2);   // the second loss gives preset 1 up
    answer(RequestPresetName, nameReply(2, "Two"));
    EXPECT_EQ(pollNameRequest(), 3);
    // The given-up preset stays unknown, while the numbering has moved on to 3.
    EXPECT_FALSE(device->presets().nameKnown(1));
    // A late reply still counts.
    answer(RequestPresetName, nameReply(1, "Late"));
    EXPECT_EQ(device->presets().presetName(1), "Late");
}

TEST_F(PresetsInDevice, NameRepliesOfAnyShapeShowNoStaleBytes)
{
    // A full 16-character name first fills every byte, so each shorter reply below must clear the
    // old bytes.
    answer(RequestPresetName, nameReply(12, "Sixteen chars ok"));
    ASSERT_EQ(device->presets().presetName(12), "Sixteen chars ok");
    struct Case {
        std::string hex;
        std::string name;   // what preset 12 shows afterwards
    };
    const Case cases[] = {
        {nameReply(12, "Ab"), "Ab"},                        // short: the rest reads as blanks
        {nameReply(12, "\xE9t\xE9\x01x"), "\xE9t\xE9 x"},   // Latin-1 kept, control bytes as blanks
        {nameReply(12, std::string(40, 'Z')), std::string(16, 'Z')},   // too long: 16 kept
        {"0C", ""},                                         // the number alone
        {nameReply(0, "Zero"), ""},                         // numbers outside 1 to 100 ignored
        {nameReply(101, "High"), ""},
        {nameReply(255, "Top"), ""},
        {"", ""},
    };
    // The cases run in order on the same preset 12. From the number-only reply "0C" onwards the
    // name stays empty, so the out-of-range and empty replies are shown to leave it unchanged.
    for (const Case &c : cases) {
        answer(RequestPresetName, c.hex);
        EXPECT_EQ(device->presets().presetName(12), c.name) << c.hex;
    }
    // Numbers outside 1 to 100 have no name.
    EXPECT_EQ(device->presets().presetName(0), "");
    EXPECT_EQ(device->presets().presetName(101), "");
}

TEST_F(PresetsInDevice, SavingPreset25SendsTheNameThenTheStore)
{
    learnAllNames();
    QWidget workspace;
    Presets &presets = device->presets();
    presets.setParentWindow(&workspace);
    device->presets().setNumber(5);
    presets.showWindow();
    presets.openSaveWindow();
    PresetWindow *window = presets.saveWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), "Save preset");
    // The save list holds presets 11 to 100, and index i stands for preset i + 11. Preset 25 is
    // therefore index 14.
    EXPECT_EQ(window->list()->count(), 90);
    EXPECT_EQ(window->selectedPreset(), 11);   // preset 5 cannot be stored into
    EXPECT_EQ(window->nameBox()->text(), "");
    window->list()->setCurrentIndex(25 - 11);
    // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice. It
    // is emitted here so the name box takes the chosen preset's learnt name.
    emit window->list()->activated(25 - 11);
    EXPECT_EQ(window->nameBox()->text(), "Name 25");
    window->nameBox()->setText("Live");
    press(*window, "OK");

    // One poll carries the name record 0x8C with adrl 0 first, then the store 0x06 for preset 25.
    const auto records = pollRecords();
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records[0], std::make_pair(0x8C, 0));
    EXPECT_NE(device->protocol().queued(0).data.find("4C697665"), std::string::npos);   // "Live"
    EXPECT_EQ(records[1], std::make_pair(0x06, 25));
    // Completing the buffer clears the pending save and makes preset 25 "Live" the current one.
    std::string text(size_t(znseries::Processor::kBufferTextLimit) + 1, '\0');
    device->writeBuffer(text.data());
    EXPECT_EQ(presets.pendingAction(), Presets::None);
    EXPECT_EQ(presets.currentNumber(), 25);
    EXPECT_EQ(presets.currentName(), "Live");
    EXPECT_EQ(presets.presetName(25), "Live");
    // The label pads the number to three digits: 25 becomes "025".
    EXPECT_EQ(device->presetLabel(), "ZN-B DSP 025 Live");
    presets.hideWindow();
}

TEST_F(PresetsInDevice, RecallingPreset3AlsoAsksForTheDevicesSettings)
{
    answer(RequestPresetName, nameReply(7, "Seven"));
    QWidget workspace;
    Presets &presets = device->presets();
    presets.setParentWindow(&workspace);
    presets.setNumber(7);
    presets.setName("Stage");
    presets.showWindow();
    presets.openLoadWindow();
    PresetWindow *window = presets.loadWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->list()->count(), 100);
    // Presets whose names are not known yet show "[wait...]" after their number.
    EXPECT_EQ(window->list()->itemText(0), "1 [wait...]");
    // Preset 7 learnt "Seven", but the current preset shows its own name, "Stage".
    EXPECT_EQ(window->list()->itemText(6), "7 Stage");   // the current preset's own name
    EXPECT_EQ(window->selectedPreset(), 7);
    // The load list starts at preset 1, so index 2 recalls preset 3.
    window->list()->setCurrentIndex(2);
    press(*window, "OK");
    // Runs the deleteLater posted on closing, so the window pointer turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(presets.loadWindow());   // freed when closed

    const auto records = pollRecords();
    ASSERT_GE(records.size(), 2u);
    // The recall 0x05 for preset 3 is followed by a 0x09 that reads the device's settings back.
    EXPECT_EQ(records[0], std::make_pair(0x05, 3));
    EXPECT_EQ(records[1].first, 0x09);   // the read-back
    presets.hideWindow();
}

TEST_F(PresetsInDevice, CancelAndOutOfRangeNumbersChangeNothing)
{
    QWidget workspace;
    Presets &presets = device->presets();
    presets.setParentWindow(&workspace);
    presets.setNumber(42);
    // setNumber refuses numbers outside 1 to 100 and keeps the current number, 42.
    for (int n : {0, -1, 101, 1000})
        EXPECT_FALSE(presets.setNumber(n));
    EXPECT_EQ(presets.currentNumber(), 42);
    presets.acceptSave(5, "Factory");   // read-only
    // 101 is outside the presets, so no load is queued.
    presets.acceptLoad(101);
    EXPECT_EQ(presets.pendingAction(), Presets::None);
    presets.showWindow();
    presets.openLoadWindow();
    press(*presets.loadWindow(), "Cancel");
    presets.openSaveWindow();
    ASSERT_TRUE(presets.saveWindow());
    presets.hideWindow();   // closing the block window frees its popups
    EXPECT_FALSE(presets.saveWindow());
    EXPECT_EQ(presets.pendingAction(), Presets::None);
    EXPECT_EQ(presets.currentNumber(), 42);
}

TEST_F(PresetsInDevice, TheWindowShowsNumberAndNameAndItsButtonsOpenThePopups)
{
    QWidget workspace;
    Presets &presets = device->presets();
    presets.setParentWindow(&workspace);
    presets.setNumber(25);
    // The shown name is trimmed: "  Live  " shows as "Live".
    presets.setName("  Live  ");
    presets.showWindow();
    auto &layers = presets.widget()->layers();
    std::vector<widgets::FontLayer *> texts;
    std::vector<widgets::ButtonLayer *> buttons;
    for (int i = 0; i < layers.count(); ++i) {
        if (auto *t = layers.layerAs<widgets::FontLayer>(i))
            texts.push_back(t);
        if (auto *b = layers.layerAs<widgets::ButtonLayer>(i))
            buttons.push_back(b);
    }
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->text(), "Nr. 25");
    EXPECT_EQ(texts[1]->text(), "Live");
    ASSERT_EQ(buttons.size(), 2u);
    // The buttons are pressed by calling their handlers directly. The first opens the save window
    // and the second the load window.
    buttons[0]->onClick(buttons[0]);
    EXPECT_TRUE(presets.saveWindow());
    buttons[1]->onClick(buttons[1]);
    EXPECT_TRUE(presets.loadWindow());
    presets.hideWindow();
}

TEST_F(PresetsInDevice, ALongestNameShowsWholeInsideTheWindowAndTheListsShowTwentyFiveRows)
{
    QWidget workspace;
    workspace.show();
    Presets &presets = device->presets();
    presets.setParentWindow(&workspace);
    presets.setName("WWWWWWWWWWWWWWWM");   // 16 characters, the longest a preset name has
    presets.showWindow();
    const auto &layers = presets.widget()->layers();
    std::vector<const widgets::FontLayer *> texts;
    std::vector<QRectF> buttons;
    for (int i = 0; i < layers.count(); ++i) {
        if (const auto *t = layers.layerAs<widgets::FontLayer>(i))
            texts.push_back(t);
        if (const auto *b = layers.layerAs<widgets::ButtonLayer>(i))
            buttons.push_back(b->location());
    }
    ASSERT_EQ(texts.size(), 2u);
    const widgets::FontLayer &name = *texts[1];
    // The name layer has a fixed 150 by 10 rectangle at kNameAt, inside the background and clear
    // of both buttons.
    EXPECT_EQ(name.location(), QRectF(Presets::kNameAt, QSizeF(150, 10)));
    EXPECT_TRUE(QRectF(presets.widget()->background().rect()).contains(name.location()));
    for (const QRectF &button : buttons)
        EXPECT_FALSE(name.location().intersects(button));
    // The last character is drawn.
    bool lastDrawn = false;
    // Searches the sixteenth glyph's columns, 8 wide from 15 advances in and clipped at the
    // bitmap's width, for any pixel that is not fully transparent.
    for (int x = 15 * widgets::kGlyphAdvance; x < 15 * widgets::kGlyphAdvance + 8 && x < name.bitmap().width(); ++x)
        for (int y = 0; y < name.bitmap().height(); ++y)
            lastDrawn = lastDrawn || qAlpha(name.bitmap().pixel(x, y)) > 0;
    EXPECT_TRUE(lastDrawn);

    presets.openLoadWindow();
    presets.openSaveWindow();
    for (PresetWindow *window : {presets.loadWindow(), presets.saveWindow()}) {
        ASSERT_TRUE(window);
        QComboBox &list = *window->list();
        list.showPopup();
        const QAbstractItemView &rows = *list.view();
        // Integer division counts only whole rows: a partly visible row does not raise the count.
        const int shown = rows.viewport()->height() / rows.sizeHintForRow(0);
        EXPECT_EQ(shown, PresetWindow::kVisibleRows) << window->windowTitle().toStdString();
        list.hidePopup();
    }
    presets.hideWindow();
}

} // namespace
