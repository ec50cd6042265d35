// SPDX-License-Identifier: Apache-2.0
#include "remoteSends.h"

#include <algorithm>

namespace vexa::group {

// At least one control row, so controls() is 1 even for a count of zero or less.
RemoteSends::RemoteSends(int controls) : flags_(size_t(std::max(controls, 1))) {}

bool RemoteSends::get(int control, int id, int output) const
{
    if (control < 1 || control > controls() || !valid(id, output))
        return false;
    return flags_[size_t(control - 1)][size_t(id - 1)][size_t(output - 1)] != 0;
}

bool RemoteSends::set(int control, int id, int output, bool on)
{
    if (control < 1 || control > controls() || !valid(id, output))
        return false;
    uint8_t &flag = flags_[size_t(control - 1)][size_t(id - 1)][size_t(output - 1)];
    // Setting a send to its current state succeeds without counting, even when the table is full.
    if ((flag != 0) == on)
        return true;
    if (on && full())
        return false;
    flag = on ? 1 : 0;
    count_ += on ? 1 : -1;
    // perId_ keeps addresses() from scanning every control; with at most 64 sends in all, a
    // uint8_t holds any ID's count.
    perId_[size_t(id - 1)] = uint8_t(perId_[size_t(id - 1)] + (on ? 1 : -1));
    return true;
}

bool RemoteSends::addresses(int id) const
{
    return id >= kFirstId && id <= kLastId && perId_[size_t(id - 1)] != 0;
}

void RemoteSends::clear()
{
    for (auto &control : flags_)
        for (Outputs &outputs : control)
            outputs.fill(0);
    perId_.fill(0);
    count_ = 0;
}

} // namespace vexa::group
