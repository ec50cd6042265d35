// SPDX-License-Identifier: Apache-2.0
#include "routing.h"

#include <algorithm>

#include "faderLayer.h"
#include "ledBarLayer.h"
#include "parameterEncoder.h"
#include "readBack.h"
#include "valueBox.h"
#include "../framework/skinImages.h"

namespace vexa::widgets {

namespace {
// Each array has one entry per input and is read with index(input).
constexpr std::array<int, 2> kFaderCentreX{25, 112};
constexpr std::array<QPointF, 2> kOnAt{QPointF(10, 194), QPointF(89, 194)};
constexpr std::array<QPointF, 2> kInvertAt{QPointF(45, 173), QPointF(67, 173)};
constexpr std::array<QPointF, 2> kMeterAt{QPointF(42, 49), QPointF(89, 49)};
constexpr std::array<int, 2> kBoxLeft{10, 88};
constexpr int kBoxTop = 173;
// Positions of the input levels in a meter reply.
constexpr int kFirstInputLevel = 2;
} // namespace

// Copies the gain, polarity and on state of both inputs. The other fields keep the values of a
// default-constructed RoutingOutput.
RoutingOutput routingOutputFromReadBack(const ReadBackRouting &readBack)
{
    RoutingOutput o;
    for (size_t i = 0; i < 2; ++i)
        o.inputs[i] = {readBack.inputs[i].gain, readBack.inputs[i].inverted, readBack.inputs[i].on};
    return o;
}

Routing::Routing(RoutingImages images) : Block(2, false), images_(std::move(images)) {}

Routing::~Routing() = default;

RoutingOutputs Routing::defaults()
{
    // Every field starts value-initialised. Only the first input of output 0 and the second input
    // of output 1 are then switched on.
    RoutingOutputs o{};
    o[0].inputs[0].on = true;
    o[1].inputs[1].on = true;
    return o;
}

void Routing::setAll(const RoutingOutputs &outputs)
{
    // Replacing the whole set marks every output and the block as changed.
    outputs_ = outputs;
    markChanged();
    refresh();
}

void Routing::clearChanged()
{
    // Resets the block flag and every per-output flag together.
    blockChanged_ = false;
    for (RoutingOutput &o : outputs_)
        o.changed = false;
}

void Routing::markChanged()
{
    for (RoutingOutput &o : outputs_)
        o.changed = true;
    blockChanged_ = true;
}

void Routing::applyLevels(const uint8_t *data, int count)
{
    // Inputs 1 and 2 read the reply positions kFirstInputLevel and kFirstInputLevel + 1. A meter
    // that is not built is skipped.
    for (int input = 1; input <= 2; ++input)
        if (LedBarLayer *m = meter(input))
            m->setValue(levelToLedCount(data, count, kFirstInputLevel + input - 1));
}

void Routing::editGain(int input, double gain)
{
    // The gain is limited to kMinGain..kMaxGain. Only the active channel's output is marked
    // changed, together with the block.
    selected(input).gain = std::clamp(gain, kMinGain, kMaxGain);
    outputs_[index(activeChannel())].changed = blockChanged_ = true;
    // refresh brings both the fader and the box of this input to the clamped gain, whichever of
    // them was edited.
    refresh();
}

void Routing::editOn(int input, bool on)
{
    selected(input).on = on;
    outputs_[index(activeChannel())].changed = blockChanged_ = true;
    refresh();
}

void Routing::editInvert(int input, bool inverted)
{
    selected(input).inverted = inverted;
    outputs_[index(activeChannel())].changed = blockChanged_ = true;
}

void Routing::reset()
{
    // Nothing changes unless the user confirms the reset.
    if (!confirmReset())
        return;
    outputs_ = defaults();
    markChanged();
    refresh();
}

void Routing::refresh()
{
    // With no window there are no controls to update; outputs_ still holds the data.
    if (!windowOpen())
        return;
    Block::refresh();
    // Only the active channel's output is shown. Each input's fader, box and two toggles are set
    // from it when they exist.
    const RoutingOutput &o = output(activeChannel());
    for (int input = 1; input <= 2; ++input) {
        const RoutingInput &in = o.inputs[index(input)];
        if (FaderLayer *f = fader(input))
            f->setValue(in.gain);
        if (ValueBox *b = box(input))
            b->setValue(in.gain);
        if (ToggleButtonLayer *on = onButton(input))
            on->setState(in.on);
        if (ToggleButtonLayer *inv = invertButton(input))
            inv->setState(in.inverted);
    }
}

void Routing::buildWindow()
{
    using namespace vexa::skin;
    setWindowBitmap(images_.block.background);
    addMenuEntry(Block::tr("reset"), [this] { reset(); });
    auto &layers = widget()->layers();
    // Channel buttons are stacked 22 pixels apart: channel 1 at y 27 (22 + 5) and channel 2 at y
    // 49 (44 + 5).
    for (int c = 1; c <= 2; ++c)
        createChannelButton(c, images_.block.control(ChannelOff), images_.block.control(ChannelOn), images_.block.font,
                            QPointF(145, 22 * c + 5));
    for (int input = 1; input <= 2; ++input) {
        auto *f = layers.add<FaderLayer>(images_.block.control(Fader), images_.block.control(FaderOn));
        f->setCurve(QStringLiteral("vol"));
        // The fader maps kMinGain..kMaxGain onto the travel between kFaderTravelBottom and
        // kFaderTravelTop on the "vol" curve.
        f->setTravel(kFaderTravelBottom, kFaderTravelTop, kMinGain, kMaxGain);
        f->setCentre(kFaderCentreX[index(input)], kFaderTravelBottom);
        f->setToolTip(Block::tr("Gain of input %1").arg(input));
        bindMouseLock(f);
        // A drag goes through editGain, the same path the value box takes, so the stored gain and
        // both controls stay in step.
        f->onChange = [this, input](ControlLayer *sender) { editGain(input, static_cast<FaderLayer *>(sender)->value()); };
        faders_[index(input)] = f;
    }
    // Builds a toggle from an image and the one after it, passes each state change to the given
    // function, and returns the layer so it can be stored.
    const auto toggle = [this, &layers](int off, QPointF at, const QString &toolTip,
                                        std::function<void(bool)> changed) {
        auto *b = layers.add<ToggleButtonLayer>(images_.block.control(off), images_.block.control(off + 1));
        b->setPosition(at.x(), at.y());
        b->setToolTip(toolTip);
        bindMouseLock(b);
        b->onChange = [changed](ControlLayer *sender) { changed(static_cast<ToggleButtonLayer *>(sender)->state()); };
        return b;
    };
    for (int input = 1; input <= 2; ++input)
        onButtons_[index(input)] = toggle(OnOff, kOnAt[index(input)], Block::tr("Input %1 on or off").arg(input),
                                       [this, input](bool on) { editOn(input, on); });
    for (int input = 1; input <= 2; ++input)
        invertButtons_[index(input)] =
            toggle(InvOff, kInvertAt[index(input)], Block::tr("Polarity of input %1").arg(input),
                   [this, input](bool on) { editInvert(input, on); });
    for (int input = 1; input <= 2; ++input) {
        auto *bar = layers.add<LedBarLayer>(images_.ledBar);
        // Eight segments over 0..8, so a count n lights n segments: (n - 0) * (8 - 0) / (8 - 0) =
        // n.
        bar->setRange(8, 0, 8);
        // The meter stays dark until applyLevels sets it.
        bar->setValue(0);
        bar->setPosition(kMeterAt[index(input)].x(), kMeterAt[index(input)].y());
        meters_[index(input)] = bar;
    }
    createTitleLabel({7, 3});
    for (int input = 1; input <= 2; ++input) {
        // The gain boxes are child widgets of the block window, not layers.
        auto *b = new ValueBox(widget());
        b->setObjectName(QStringLiteral("editField_inGain") + QString::number(input));
        b->setGeometry(kBoxLeft[index(input)], kBoxTop, 35, 18);
        b->setRange(kMinGain, kMaxGain);
        b->setStep(0.1, ValueBox::IncrementSteps);
        b->setUnit(QStringLiteral("Gain"));
        b->setFont(fieldFont(QStringLiteral("Verdana"), 12));
        b->onChange = [this, input](ValueBox *sender) { editGain(input, sender->value()); };
        b->show();
        boxes_[index(input)] = b;
    }
    // Fills every control from the stored outputs once all of them exist.
    refresh();
}

void Routing::windowClosing()
{
    // All controls go with the window. Clearing the pointers makes the accessors used by refresh
    // and applyLevels find nothing until the next build.
    faders_ = {};
    boxes_ = {};
    onButtons_ = invertButtons_ = {};
    meters_ = {};
}

} // namespace vexa::widgets
