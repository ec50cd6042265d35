#include "controlLayer.h"

#include "dialogs.h"
#include "maker.h"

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
        platform::showMessage(platform::MessageKind::Error, QString::fromLatin1(kDebugMessagePrefix) + QStringLiteral("MouseLock not defined! "));
}

void ControlLayer::raiseMouseRelease()
{
    if (onMouseRelease)
        onMouseRelease(this);
    else
        platform::showMessage(platform::MessageKind::Error, QString::fromLatin1(kDebugMessagePrefix) + QStringLiteral("MouseRelease not defined! "));
}

} // namespace vexa::widgets
