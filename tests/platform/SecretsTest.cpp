#include "platform/Secrets.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// In a child process: the test process itself must stay dumpable for the sanitizers' leak check.
TEST(Secrets, CoreDumpsAreDisabledForGood)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const struct rlimit big = {RLIM_INFINITY, RLIM_INFINITY};
        ::setrlimit(RLIMIT_CORE, &big); // as a shell with "ulimit -c unlimited" would start it
        if (!DisableCoreDumps())
            ::_exit(10);
        struct rlimit now = {};
        ::getrlimit(RLIMIT_CORE, &now);
        // The hard limit too, so that nothing later in the process can raise it again.
        if (now.rlim_cur != 0 || now.rlim_max != 0)
            ::_exit(11);
        if (::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) != 0)
            ::_exit(13);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(Secrets, SecretBytesAreZeroedInPlace)
{
    SecretBytes secret(QStringLiteral("tigér"));
    ASSERT_EQ(secret.size(), 6);
    const char* bytes = secret.data();
    EXPECT_EQ(QByteArray(bytes, 6), QByteArray("tig\xc3\xa9r"));
    secret.wipe();
    EXPECT_EQ(QByteArray(bytes, 6), QByteArray(6, '\0'));
}
