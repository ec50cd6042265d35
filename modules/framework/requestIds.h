// SPDX-License-Identifier: Apache-2.0
// Request IDs of one device instance: which IDs await an answer, handing out IDs for
// parameter records, and letting lost answers expire so that sending can go on.
#pragma once

#include <array>
#include <cstdint>

namespace vexa {

class RequestIds {
public:
    static constexpr int kCount = 256;
    static constexpr int kFirstAllocated = 100;
    static constexpr int kLastAllocated = 254;
    static constexpr int kOverflowId = 255;
    // A busy ID is freed when its mark is more than this many seconds old.
    static constexpr int kExpirySeconds = 2;

    // Frees every busy ID marked more than kExpirySeconds ago.
    void expire();
    // The same, telling onExpired each ID it frees (an answer that never came).
    template <class OnExpired> void expire(OnExpired onExpired)
    {
        if (busyCount_ == 0)
            return;
        const int64_t now = clockSeconds();
        for (int id = 0; id < kCount; ++id)
            if (busy_[id] && now > markedAt_[id] + kExpirySeconds) {
                setBusy(id, false);
                onExpired(id);
            }
    }
    void mark(int id);
    void free(int id);
    bool busy(int id) const;
    // The lowest free ID of 100 to 254, else 255; the result is marked busy.
    int allocate();
    // No ID from 2 to 254 is busy (0, 1 and 255 are not looked at).
    bool allFree() const;

private:
    static int64_t clockSeconds();
    static bool valid(int id) { return id >= 0 && id < kCount; }
    // The IDs allFree looks at.
    static bool watched(int id) { return id >= 2 && id <= kLastAllocated; }
    void setBusy(int id, bool busy);

    std::array<bool, kCount> busy_{};
    std::array<int64_t, kCount> markedAt_{};
    // Counted, so that the poll of an idle instance does not look at every ID.
    int busyCount_ = 0;
    int watchedBusyCount_ = 0;
};

} // namespace vexa
