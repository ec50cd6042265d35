// SPDX-License-Identifier: Apache-2.0
// The table of device instances of a module: 256 slots, creation in the lowest empty slot,
// lookup by device ID in slot order (the lowest slot wins when two share an ID).
#pragma once

#include <array>
#include <memory>

namespace vexa {

template <class Device>
class DeviceSlots {
public:
    static constexpr int kSlotCount = 256;

    // The lowest empty slot's index, or -1 when all are taken.
    int firstEmpty() const
    {
        for (int i = 0; i < kSlotCount; ++i)
            if (!slots_[size_t(i)])
                return i;
        return -1;
    }

    // Places the instance with its ID in the lowest empty slot; -1 (and the instance is
    // dropped) when all slots are taken, else the slot index.
    int place(std::unique_ptr<Device> device, int id)
    {
        const int slot = firstEmpty();
        if (slot < 0)
            return -1;
        slots_[size_t(slot)] = std::move(device);
        setId(*slots_[size_t(slot)], id);
        return slot;
    }

    // Every change of an instance's ID goes through here: lookups read the IDs from a
    // table of their own, since the host asks for every instance on every tick.
    void setId(Device &device, int id)
    {
        device.setId(id);
        for (int i = 0; i < kSlotCount; ++i)
            if (slots_[size_t(i)].get() == &device)
                ids_[size_t(i)] = id;
    }

    Device *find(int id) const
    {
        const int slot = slotOf(id);
        return slot >= 0 ? slots_[size_t(slot)].get() : nullptr;
    }

    int slotOf(int id) const
    {
        for (int i = 0; i < kSlotCount; ++i)
            if (ids_[size_t(i)] == id && slots_[size_t(i)])
                return i;
        return -1;
    }

    // Destroys the instance found for id; false when there is none.
    bool destroy(int id)
    {
        const int slot = slotOf(id);
        if (slot < 0)
            return false;
        slots_[size_t(slot)].reset();
        return true;
    }

    void clear()
    {
        for (auto &device : slots_)
            device.reset();
    }

    template <class Fn> void forEach(Fn fn) const
    {
        for (const auto &device : slots_)
            if (device)
                fn(*device);
    }

private:
    std::array<std::unique_ptr<Device>, kSlotCount> slots_;
    std::array<int, kSlotCount> ids_{};
};

} // namespace vexa
