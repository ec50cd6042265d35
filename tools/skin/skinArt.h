// SPDX-License-Identifier: Apache-2.0
// The drawings of the skin archives: every image a module's windows take from its skin, drawn
// with QPainter. One function per image family, sizes chosen to fit the window layouts.
#pragma once

#include <QImage>
#include <string>
#include <utility>
#include <vector>

namespace vexa::skinart {

enum class Variant { Processor, Octalink, Duolink };

// Every entry of the variant's archive as (entry name, image): the named images in list order
// (backgrounds, controls, LED bar, font), then each one's 2x twin ("NAME@2x.png", drawn by
// the same code at twice the scale) in the same order.
std::vector<std::pair<std::string, QImage>> drawSkin(Variant variant);

} // namespace vexa::skinart
