// The drawings of the skin archives: every image a module's windows take from its skin, drawn
// with QPainter. One function per image family, sizes chosen to fit the window layouts.
#pragma once

#include <QImage>
#include <string>
#include <utility>
#include <vector>

namespace vexa::skinart {

enum class Variant { Processor, Octalink, Duolink };

// Every named image of the variant's archive, in list order (backgrounds, controls, LED bar,
// font), as (entry name, image).
std::vector<std::pair<std::string, QImage>> drawSkin(Variant variant);

} // namespace vexa::skinart
