// SPDX-License-Identifier: Apache-2.0
// The remote sends of a group: which output channel (1, 2) of which processor (ID 1 to 254)
// each control channel drives. At most 64 are set at once, whoever sets them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace vexa::group {

class RemoteSends {
public:
    static constexpr int kMaxSends = 64;
    static constexpr int kFirstId = 1;
    static constexpr int kLastId = 254;
    static constexpr int kOutputs = 2;

    explicit RemoteSends(int controls);

    int controls() const { return int(flags_.size()); }
    // False for anything outside the table.
    bool get(int control, int id, int output) const;
    // Sets or clears one send. Setting a 65th or anything outside the table is refused: false.
    bool set(int control, int id, int output, bool on);
    int count() const { return count_; }
    bool full() const { return count_ >= kMaxSends; }
    // Some control sends to some output of that ID.
    bool addresses(int id) const;
    void clear();

private:
    static bool valid(int id, int output) { return id >= kFirstId && id <= kLastId && output >= 1 && output <= kOutputs; }
    using Outputs = std::array<uint8_t, kOutputs>;
    std::vector<std::array<Outputs, kLastId>> flags_;   // [control - 1][id - 1][output - 1]
    std::array<uint8_t, kLastId> perId_{};              // sends to each ID, over all controls
    int count_ = 0;
};

} // namespace vexa::group
