#include "controlLayer.h"

#include "dialogs.h"

namespace vexa::widgets {

void ControlLayer::raiseChange()
{
    if (OnChange)
        OnChange(this);
}

void ControlLayer::raiseMouseLock(Qt::KeyboardModifiers shift)
{
    if (OnMouseLock)
        OnMouseLock(this, shift);
    else
        platform::showMessage(platform::MessageKind::Error, QStringLiteral("Kalvo debug message: MouseLock not defined! "));
}

void ControlLayer::raiseMouseRelease()
{
    if (OnMouseRelease)
        OnMouseRelease(this);
    else
        platform::showMessage(platform::MessageKind::Error, QStringLiteral("Kalvo debug message: MouseRelease not defined! "));
}

} // namespace vexa::widgets
