// SPDX-License-Identifier: Apache-2.0
// The input routing: each output channel fed from input 1 and input 2, each with its own gain,
// on state and polarity. The window edits the selected output only; there is no link, no
// block switch, and "reset" is its only menu entry.
#pragma once

#include <array>
#include <vector>

#include "block.h"

namespace vexa {
struct ReadBackRouting;
}

namespace vexa::widgets {

class FaderLayer;
class LedBarLayer;
class ValueBox;

struct RoutingInput {
    double gain = 0;   // dB
    bool inverted = false;
    bool on = false;
    bool operator==(const RoutingInput &) const = default;
};

struct RoutingOutput {
    bool changed = false;
    std::array<RoutingInput, 2> inputs{};   // input i at index i - 1
};

using RoutingOutputs = std::array<RoutingOutput, 2>;

// An output as the device read it back.
RoutingOutput routingOutputFromReadBack(const ReadBackRouting &readBack);

struct RoutingImages {
    BlockImages block;
    std::vector<platform::ScaledImage> ledBar;
};

class Routing : public Block {
public:
    static constexpr double kMinGain = -80;
    static constexpr double kMaxGain = 12;
    static constexpr int kFaderTravelBottom = 120;
    static constexpr int kFaderTravelTop = 27;

    explicit Routing(RoutingImages images);
    ~Routing() override;

    // A new device: input 1 into output 1, input 2 into output 2, 0 dB, not inverted.
    static RoutingOutputs defaults();
    const RoutingOutputs &outputs() const { return outputs_; }
    const RoutingOutput &output(int o) const { return outputs_[index(o)]; }
    bool blockChanged() const { return blockChanged_; }
    // Both records as they are (read-back, settings); marks both to be sent.
    void setAll(const RoutingOutputs &outputs);
    void clearChanged();
    // Output o's record marked to be sent (again).
    void markOutputChanged(int o)
    {
        outputs_[index(o)].changed = true;
        blockChanged_ = true;
    }
    // Positions 2 and 3 of a meter reply light the input meters of an open window.
    void applyLevels(const uint8_t *data, int count);

    // ---- edits of the selected output ----
    void editGain(int input, double gain);
    void editOn(int input, bool on);
    void editInvert(int input, bool inverted);
    // Asks first; both outputs back to defaults.
    void reset();

    // ---- window ----
    void refresh() override;
    FaderLayer *fader(int input) const { return faders_[index(input)]; }
    ValueBox *box(int input) const { return boxes_[index(input)]; }
    ToggleButtonLayer *onButton(int input) const { return onButtons_[index(input)]; }
    ToggleButtonLayer *invertButton(int input) const { return invertButtons_[index(input)]; }
    LedBarLayer *meter(int input) const { return meters_[index(input)]; }

protected:
    void buildWindow() override;
    void windowClosing() override;

private:
    static size_t index(int n) { return n == 2 ? 1 : 0; }
    RoutingInput &selected(int input) { return outputs_[index(activeChannel())].inputs[index(input)]; }
    void markChanged();

    RoutingImages images_;
    RoutingOutputs outputs_ = defaults();
    bool blockChanged_ = false;
    std::array<FaderLayer *, 2> faders_{};
    std::array<ValueBox *, 2> boxes_{};
    std::array<ToggleButtonLayer *, 2> onButtons_{};
    std::array<ToggleButtonLayer *, 2> invertButtons_{};
    std::array<LedBarLayer *, 2> meters_{};
};

} // namespace vexa::widgets
