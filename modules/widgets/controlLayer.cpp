// SPDX-License-Identifier: Apache-2.0
#include "controlLayer.h"

#include <string>

#include "diagnosticLog.h"
#include "maker.h"

namespace vexa::widgets {

namespace {
// A block that forgot a handler is the developer's fault, never the user's business.
void reportUnbound(const char *handler)
{
    platform::debugOutput(std::string(kDebugMessagePrefix) + handler + " not defined! ");
}
} // namespace

void ControlLayer::raiseChange()
{
    if (onChange)
        onChange(this);
}

void ControlLayer::raiseMouseLock(Qt::KeyboardModifiers shift)
{
    if (onMouseLock)
        onMouseLock(this, shift);
    else
        reportUnbound("MouseLock");
}

void ControlLayer::raiseMouseRelease()
{
    if (onMouseRelease)
        onMouseRelease(this);
    else
        reportUnbound("MouseRelease");
}

} // namespace vexa::widgets
