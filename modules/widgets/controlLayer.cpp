#include "controlLayer.h"

#include "dialogs.h"

namespace vexa::widgets {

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
        platform::showMessage(platform::MessageKind::Error, QStringLiteral("Kalvo debug message: MouseLock not defined! "));
}

void ControlLayer::raiseMouseRelease()
{
    if (onMouseRelease)
        onMouseRelease(this);
    else
        platform::showMessage(platform::MessageKind::Error, QStringLiteral("Kalvo debug message: MouseRelease not defined! "));
}

} // namespace vexa::widgets
