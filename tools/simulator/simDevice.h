// SPDX-License-Identifier: Apache-2.0
// One simulated processor: everything the device keeps (both channels' parameters, names,
// 100 presets, standby and the amplifier conditions) and its answers to requests.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace znsim {

using Bytes = std::vector<uint8_t>;

// One request as it arrives in a `set` element.
struct Request {
    int command = 0;
    int adrh = 0;
    int adrl = 0;
    int id = 0;
    Bytes data;
};

struct EqBand {
    int freq = 1000;   // Hz
    int q = 10;        // tenths
    int gain = 0;      // tenths of a dB, signed
    int on = 0;
};

struct Filter {
    int freq = 0;
    int kind = 0;      // 1 high-pass, 2 low-pass
    int on = 0;
};

// The processing parameters of one channel, as the device stores them (device units).
struct ChannelParams {
    std::array<EqBand, 10> eq{};
    struct Input {
        int gain = 0;  // tenths
        int flags = 1; // bit 0 on, bit 1 inverted
    };
    std::array<Input, 2> inputs{};
    std::array<Filter, 2> filters{};   // high-pass, low-pass
    // The dynamics as a new device has them: neutral, within the ranges of the controls.
    int limit = 240, compress = 240, ratio = 20, compressorOn = 0, dynGain = 0;
    int attack = 200, release = 2000, gate = -800, gateOn = 0, gateTime = 4;
    int delay = 0, delayOn = 0;   // hundredths of a millisecond
    int gain = 0, flags = 0;      // tenths; bit 0 mute, bit 1 inverted
};

struct DeviceSettings {
    std::array<ChannelParams, 2> channels{};
};

struct ChannelState {
    std::string name;
    int genLevel = -800, genFreq = 1000, genType = 0;
    int temperature = 35;
    int protect = 0, alert = 0, shorted = 0, open = 0;
    int load = 80, loadValid = 1;   // tenths of an ohm
    int outputLevel = -20, inputLevel = -20;   // dB, for the meters
};

struct Preset {
    std::string name;
    DeviceSettings settings;
};

class SimDevice {
public:
    static constexpr int kReadBackSize = 253;
    static constexpr int kPresets = 100;

    SimDevice(int id, int classCode, std::array<int, 3> firmware, bool firmwareHasBuild);

    int id() const { return id_; }
    int classCode() const { return classCode_; }
    // The scan reply's character data: class, major, minor and, when the firmware has one, build.
    std::string scanData() const;

    // Applies a request; returns the reply data, or nothing for a plain acknowledgement.
    Bytes handle(const Request &request, double nowSeconds);

    // Named values for the control channel ("ch1.gain", "name", ...), in display units.
    std::optional<std::string> get(const std::string &key) const;
    bool set(const std::string &key, const std::string &value);
    std::vector<std::string> keys() const;

    // Requests received per command code, and scan requests.
    int requestCount(int command) const;
    // The data of the last request of that command (and adrh, or any with -1), as hex digits.
    std::optional<std::string> lastData(int command, int adrh) const;
    void countScan() { ++scans_; }
    int scanCount() const { return scans_; }

    Bytes readBack(int channel) const;

private:
    struct Field {
        int *value;
        int scale;   // device units per display unit: 1, 10 or 100
        int bit;     // a flag bit of *value, or -1 for the whole value
    };
    std::map<std::string, Field> fields();
    void applyChannelCommand(const Request &request, int channel);
    static std::string nameFrom(const Bytes &data);
    static void putName(Bytes &out, size_t at, const std::string &name);

    int id_;
    int classCode_;
    std::array<int, 3> firmware_;
    bool firmwareHasBuild_;
    std::string name_ = "ZN Series";
    DeviceSettings settings_;
    std::array<ChannelState, 2> channels_{};
    std::array<Preset, kPresets + 1> presets_{};   // 1 to 100
    int currentPreset_ = 1;
    std::string pendingPresetName_;
    int standby_ = 0;
    int operatingMinutes_ = 12345;
    double startSeconds_ = -1;
    std::map<int, int> counts_;
    std::map<std::pair<int, int>, Bytes> lastData_;   // by command and adrh, and by command with -1
    int scans_ = 0;
};

} // namespace znsim
