// The tnsnames.ora reader on any file: it lists aliases or nothing, and never crashes.
#include "FuzzSupport.h"

#include "core/ZVK_Ora_Support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::inputFile(fuzz::bytes(data, size), ".ora");
    QStringList aliases;
    ReadTnsAliases(path, aliases);
    for (const QString& alias : aliases)
        if (alias.isEmpty())
            fuzz::fail("empty alias", QString::fromUtf8(fuzz::bytes(data, size)));
    return 0;
}
