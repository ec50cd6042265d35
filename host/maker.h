// The maker's identity, shared by the host and the firmware updater.
#pragma once

namespace vexa {

// Shown where users are told where to get updates.
inline constexpr const char *kMakerWebAddress = "www.kalvo-audio.com";

} // namespace vexa
