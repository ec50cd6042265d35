// SPDX-License-Identifier: Apache-2.0
// Checks run over every layer of a block window with the real skin, shared by the processor's
// and the groups' window tests:
// - no click may show a message box or log that a block left a handler unbound, and a click on
//   an element that only shows something (a text, a lamp, a meter, a caption) goes through to
//   the window and sends nothing;
// - every fader and knob takes the keys and the wheel as an edit;
// - every control without a text is named by its tooltip;
// - a fader's cap stays inside the slot the background draws for it, at both ends.
#pragma once

#include <QPoint>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <string>

#include "blockWindow.h"

namespace vexa::test {

// Whether a layer only shows something: a text or a lamp without a click action, a meter, a
// caption, a knob's overlay.
bool isPassive(const platform::BitmapLayer &layer);

// A point of layer `index` in the window body that no other layer taking the mouse covers;
// none when controls cover it whole (a knob's overlay over its knob).
std::optional<QPoint> uncoveredPoint(const widgets::BlockWindow &window, int index);

// Collects, while it lives, the message boxes shown (answered with OK) and the lines written to
// the diagnostic log.
class ShownMessages {
public:
    ShownMessages();
    ~ShownMessages();
    ShownMessages(const ShownMessages &) = delete;
    ShownMessages &operator=(const ShownMessages &) = delete;

    QStringList boxes;
    QStringList logLines() const;

private:
    QTemporaryDir folder_;
    QByteArray previousLog_;
};

// A window under test: opens it afresh (its layers as a user first sees them) and tells what the
// instance has queued for the bus since it was last asked (an empty text: nothing), clearing it.
struct SweptWindow {
    std::string name;
    std::function<widgets::BlockWindow *()> openAfresh;
    std::function<std::string()> takeQueued;
};

// Clicks each passive layer at a point no control covers, then every layer once at its centre,
// each in a window opened afresh, and reports every fault as a test failure naming the window
// and the layer.
void clickEveryLayer(const SweptWindow &window);

// Every fader and knob, each in a window opened afresh: Home and End take it to the ends of its
// range, the arrow keys, Page keys and a wheel notch over it move it the way a drag does, and
// each change is sent as an edit is, with no box and no unbound handler.
void expectEveryValueControlTakesKeysAndTheWheel(const SweptWindow &window);

// Every control without a text of its own (all but texts and channel buttons) has a tooltip,
// and no two in a window say the same.
void expectEveryIconOnlyControlNamedByItsTooltip(const SweptWindow &window);

// Sets every fader of the window to its minimum and its maximum and checks that its cap lies
// within the slot drawn in the background under the cap's centre.
void expectFaderCapsInsideTheirSlots(const SweptWindow &window);

} // namespace vexa::test
