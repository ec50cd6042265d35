// SPDX-License-Identifier: Apache-2.0
// The precision and decimals of the values that the settings texts of the processor and the
// group modules (and the group's remote-send texts) write.
#pragma once

namespace vexa::settingsnumbers {

inline constexpr int kGainPrecision = 3;
inline constexpr int kGainDecimals = 1;
inline constexpr int kFreqPrecision = 5;
inline constexpr int kFreqDecimals = 1;
inline constexpr int kQPrecision = 3;
inline constexpr int kQDecimals = 1;
inline constexpr int kDelayPrecision = 4;
inline constexpr int kDelayDecimals = 2;

} // namespace vexa::settingsnumbers
