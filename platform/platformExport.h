// SPDX-License-Identifier: Apache-2.0
#pragma once
// The platform layer is one shared library used by the host, every module and the tools, so
// that its process-wide state (diagnostic log, dialog answerer, clock) exists once.
#if defined(_WIN32)
#if defined(VEXA_PLATFORM_BUILD)
#define VEXA_PLATFORM_API __declspec(dllexport)
#else
#define VEXA_PLATFORM_API __declspec(dllimport)
#endif
#else
#define VEXA_PLATFORM_API __attribute__((visibility("default")))
#endif
