#include "exportFrame.h"

#include "libraryPath.h"

namespace vexa::exportframe {

QString moduleFolder()
{
    // An address inside the module: this static library is linked into each module.
    static const int anchor = 0;
    return QString::fromStdString(platform::folderOf(platform::libraryPathOf(&anchor)));
}

} // namespace vexa::exportframe
