// The tnsnames.ora reader on any file: it lists what stands before the "=" of each line, or nothing,
// and never crashes or raises.
#include "FuzzSupport.h"

#include "core/ZVK_Ora_Support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::inputFile(fuzz::bytes(data, size), ".ora");
    QStringList aliases;
    ReadTnsAliases(path, aliases);
    return 0;
}
