#include "OciFixture.h"

#include "platform/db/oci/OciLibrary.h"

TEST_F(OciFixture, SmokeSelect)
{
    TSQLConnection* c = oci();
    auto q = query(c, QStringLiteral("select USER U from dual"));
    q->Open();
    EXPECT_EQ(q->FieldByName(QStringLiteral("U")).AsString(), QStringLiteral("SCOTT"));
}
