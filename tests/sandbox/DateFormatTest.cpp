#include "SandboxFixture.h"

// TO_CHAR of date-times with every element of Oracle's date format models.
class DateFormatTest : public SandboxFixture
{
protected:
    void SetUp() override
    {
        SandboxFixture::SetUp();
        server = makeServer();
        scott = connect(server, QStringLiteral("scott"), QStringLiteral("tiger"));
    }
    std::shared_ptr<sandbox::Server> server;
    TSQLConnection* scott = nullptr;
};

TEST_F(DateFormatTest, EveryElementFormatsItsField)
{
    // Tuesday 05.03.2024 21:05:07.123456 at +05:30, the 65th day of the year.
    const char* const value =
        "to_timestamp_tz('05.03.2024 21:05:07.123456 +05:30', 'DD.MM.YYYY HH24:MI:SS.FF TZH:TZM')";
    struct Case
    {
        const char* mask;
        const char* expected;
    };
    const Case cases[] = {
        {"YYYY RRRR YYY YY RR Y", "2024 2024 024 24 24 4"},
        {"Q MM MON MONTH|DD DDD D DY DAY|", "1 03 MAR MARCH    |05 065 3 TUE TUESDAY  |"},
        {"HH24 HH12 HH MI SS SSSSS", "21 09 09 05 07 75907"},
        {"FF1 FF3 FF6 FF9 FF", "1 123 123456 123456000 123456"},
        {"AM PM A.M. P.M. a.m.", "PM PM P.M. P.M. p.m."},
        {"SSXFF3", "07.123"},
        {"TZR TZH TZM", "+05:30 +05 30"},
        // Case follows the element as written; FM drops the padding of the elements after it.
        {"Day dy Month mon", "Tuesday   tue March     mar"},
        {"fmDay Month DDD", "Tuesday March 65"},
        // Quoted literals, also beyond ASCII, and texts longer than most.
        {"DD \"März\" YYYY \"um\" HH24", "05 März 2024 um 21"},
        {"MONTH MONTH MONTH MONTH MONTH MONTH MONTH MONTH MONTH MONTH MONTH MONTH MONTH MONTH DAY",
         "MARCH     MARCH     MARCH     MARCH     MARCH     MARCH     MARCH     MARCH     MARCH     MARCH     MARCH    "
         " "
         "MARCH     MARCH     MARCH     TUESDAY  "},
    };
    for (const Case& c : cases) {
        const QString text =
            QStringLiteral("select to_char(%1, '%2') from dual").arg(QLatin1String(value), QString::fromUtf8(c.mask));
        try {
            EXPECT_EQ(scalar(scott, text).toStdString(), c.expected) << c.mask;
        } catch (const EDatabaseError& e) {
            ADD_FAILURE() << c.mask << ": " << e.Message().toStdString();
        }
    }
}

TEST_F(DateFormatTest, ElementsTheValueLacksAreRefused)
{
    const QString refused = QStringLiteral("ORA-01821: date format not recognized");
    EXPECT_EQ(errorOf(scott, QStringLiteral("select to_char(sysdate, 'HH24:MI:SS.FF') from dual")), refused);
    EXPECT_EQ(errorOf(scott, QStringLiteral("select to_char(cast(sysdate as timestamp), 'TZR') from dual")), refused);
}
