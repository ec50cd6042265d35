// SPDX-License-Identifier: Apache-2.0
// The maker's identity: one home for the names and the address every program shows or files
// its settings under (the host, the communication module, the firmware updater, the controls).
#pragma once

namespace vexa {

inline constexpr const char *kMakerName = "Kalvo Audio AG";
// The product's name in the maker's folders and menus.
inline constexpr const char *kProductName = "Orbita Soft";
// The application's name: the maker's short name and the product.
inline constexpr const char *kApplicationName = "Kalvo Orbita Soft";
// The brand on the host's windows.
inline constexpr const char *kBrandName = "Harwick Audio";
// The caption of the host's main window, followed by its version.
inline constexpr const char *kHostCaption = "Harwick Audio Soft ";
// Shown where users are told where to get updates.
inline constexpr const char *kMakerWebAddress = "www.kalvo-audio.com";
// The firmware updater's window title, followed by its version.
inline constexpr const char *kFirmwareUpdaterCaption = "Orbita DSP firmware update tool - Version ";
// Starts the boxes that tell a developer a control is wired wrongly.
inline constexpr const char *kDebugMessagePrefix = "Kalvo debug message: ";

} // namespace vexa
