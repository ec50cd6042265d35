// SPDX-License-Identifier: Apache-2.0
// Every knob and fader of an open block window, met as a user meets them: drawn where its value
// is when the window opens and after values set through the control itself (its minimum, 0
// where 0 is in range, the middle, its maximum), and eight one-pixel drags, the block taking
// each change through its own handlers, each changing the value by at most one step of the
// control's travel, the control staying under the pointer and no other control moving.
#pragma once

#include <string>

namespace vexa::widgets {
class Block;
}

namespace vexa::test {

// GoogleTest failures name the window and the control's layer index.
void expectControlsTravelTrue(widgets::Block &block, const std::string &window);

} // namespace vexa::test
