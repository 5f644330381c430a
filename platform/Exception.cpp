#include "Exception.h"

QString ExceptionMessage(const std::exception* e)
{
    if (!e)
        return QString();
    if (auto* ex = dynamic_cast<const Exception*>(e))
        return ex->Message();
    return QString::fromUtf8(e->what());
}
