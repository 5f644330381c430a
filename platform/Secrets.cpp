#include "Secrets.h"

#include <cstring>

#include <sys/prctl.h>
#include <sys/resource.h>

bool DisableCoreDumps()
{
    const struct rlimit none = {0, 0};
    const bool limited = ::setrlimit(RLIMIT_CORE, &none) == 0;
    const bool undumpable = ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
    return limited && undumpable;
}

void SecretBytes::wipe()
{
    // explicit_bzero: a plain memset of memory about to be freed may be left out by the compiler.
    if (!m_bytes.isEmpty())
        ::explicit_bzero(m_bytes.data(), size_t(m_bytes.size()));
}
