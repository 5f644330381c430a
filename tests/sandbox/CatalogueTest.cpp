#include "SandboxFixture.h"

#include "core/QVXConst.h"

#include <functional>

// Every statement and block text the program sends, against demo sandboxes of three emulated
// servers: the rows, the column labels and the errors it gets back. The sandbox clock stands at
// 05.03.2024 14:30:00 +01:00 when the demo is seeded.
struct ServerKind
{
    int version;
    bool xe;
    const char* product;
};

void PrintTo(const ServerKind& k, std::ostream* os)
{
    *os << k.version << (k.xe ? " XE" : " EE");
}

class CatalogueTest : public SandboxFixture, public ::testing::WithParamInterface<ServerKind>
{
protected:
    void SetUp() override
    {
        SandboxFixture::SetUp();
        server = makeServer(GetParam().version, GetParam().xe, true);
        scott = connect(server, QStringLiteral("scott"), QStringLiteral("tiger"));
        system = connect(server, QStringLiteral("system"), QStringLiteral("manager"));
    }

    QStringList column(std::unique_ptr<TSQLQuery> q, int index = 0)
    {
        QStringList out;
        for (; !q->Eof(); q->Next())
            out << q->Fields(index).AsString();
        return out;
    }

    // The list statements, built as the folders build them from the column tables.
    template <typename Desc, size_t N>
    QString listColumns(const std::array<Desc, N>& table, TOwnerScope scope, int columnScope, bool zoneAsText,
                        QStringList* labels)
    {
        QString s;
        for (const Desc& c : table) {
            if (!ColumnExistsOn(c.Flags(), GetParam().version, GetParam().xe) || !InViewScope(c.ViewScope, columnScope))
                continue;
            if (c.Name == QLatin1String("OWNER") && scope != osAll)
                continue;
            *labels << c.Name;
            if constexpr (std::is_same_v<Desc, TJobsColumnDesc>) {
                if (zoneAsText && c.IsTimeStampWithZone) {
                    s += QStringLiteral(" TO_CHAR(") + c.Name + QStringLiteral(") ") + c.Name + QLatin1Char(',');
                    continue;
                }
            }
            s += c.Name + QLatin1Char(',');
        }
        s.chop(1);
        return s;
    }

    std::shared_ptr<sandbox::Server> server;
    TSQLConnection* scott = nullptr;
    TSQLConnection* system = nullptr;
};

TEST_P(CatalogueTest, PrivilegesSessionAndVersion)
{
    EXPECT_EQ(column(open(scott, QStringLiteral("select * from USER_SYS_PRIVS order by PRIVILEGE")), 1),
              (QStringList{"CREATE EXTERNAL JOB", "CREATE JOB", "CREATE SESSION"}));
    const QString viaRoles = QStringLiteral(
        "select distinct   SP.PRIVILEGE, RP.GRANTEE USR from   dba_sys_privs SP,   dba_role_privs RP where   "
        "RP.GRANTED_ROLE = SP.GRANTEE   and SP.PRIVILEGE in ('CREATE JOB', 'CREATE EXTERNAL JOB', 'CREATE ANY JOB', "
        "'EXECUTE ANY PROGRAM' , 'EXECUTE ANY CLASS', 'MANAGE SCHEDULER')   and RP.GRANTEE = :usr");
    // Without dictionary access the DBA views do not exist for the user.
    try {
        open(scott, viaRoles, {{QStringLiteral("usr"), QStringLiteral("SCOTT")}});
        ADD_FAILURE() << "SCOTT read the DBA views";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("ORA-00942: table or view does not exist"));
    }
    auto roles =
        open(system, viaRoles + QStringLiteral(" order by 1"), {{QStringLiteral("usr"), QStringLiteral("SCOTT")}});
    EXPECT_EQ(roles->FieldNames(), (QStringList{"PRIVILEGE", "USR"}));
    EXPECT_EQ(column(std::move(roles)), (QStringList{"CREATE JOB", "EXECUTE ANY PROGRAM", "MANAGE SCHEDULER"}));
    EXPECT_EQ(execRaw(scott, QStringLiteral("alter session set NLS_NUMERIC_CHARACTERS='. '")), QString());

    auto ver = open(scott, QStringLiteral("select product as ver from product_component_version where product like "
                                          "'Oracle Database%' "));
    EXPECT_EQ(ver->FieldNames(), QStringList{QStringLiteral("VER")});
    EXPECT_EQ(ver->FieldByName(QStringLiteral("ver")).AsString(), QLatin1String(GetParam().product));
}

TEST_P(CatalogueTest, ObjectListsHaveTheColumnsOfTheServer)
{
    for (TOwnerScope scope : {osUser, osAll, osDBA}) {
        TSQLConnection* c = scope == osDBA ? system : scott;
        const QString prefix = OwnerScopePrefixes.at(scope);
        for (int columnScope = 0; columnScope < 3; ++columnScope) {
            QStringList labels{QStringLiteral("X")};
            const QString jobs = QStringLiteral(" select ' ' x, ") +
                                 listColumns(JobsColumnDescs, scope, columnScope, true, &labels) +
                                 QStringLiteral(" from %1_SCHEDULER_JOBS order by JOB_NAME").arg(prefix);
            auto q = open(c, jobs);
            EXPECT_EQ(q->FieldNames(), labels) << jobs.toStdString();
            EXPECT_GE(q->RecordCount(), 7) << jobs.toStdString();
            if (columnScope > 1)
                continue;
            labels.clear();
            const QString programs = QStringLiteral(" select ") +
                                     listColumns(ProgramsColumnDescs, scope, columnScope, false, &labels) +
                                     QStringLiteral(" from %1_SCHEDULER_PROGRAMS order by PROGRAM_NAME ").arg(prefix);
            EXPECT_EQ(open(c, programs)->FieldNames(), labels) << programs.toStdString();
            labels.clear();
            const QString schedules =
                QStringLiteral(" select ") + listColumns(SchedulesColumnDescs, scope, columnScope, false, &labels) +
                QStringLiteral(" from %1_SCHEDULER_SCHEDULES  where SCHEDULE_TYPE= 'CALENDAR' or SCHEDULE_TYPE= 'ONCE' "
                               " order by SCHEDULE_NAME ")
                    .arg(prefix);
            auto s = open(c, schedules);
            EXPECT_EQ(s->FieldNames(), labels) << schedules.toStdString();
            for (; !s->Eof(); s->Next())
                EXPECT_NE(s->FieldByName(QStringLiteral("SCHEDULE_TYPE")).AsString(), QStringLiteral("EVENT"));
        }
        // The tree statements.
        for (const char* view : {"JOBS", "PROGRAMS", "SCHEDULES"})
            EXPECT_NO_THROW(open(c, QStringLiteral("select * from %1_SCHEDULER_%2").arg(prefix, QLatin1String(view))));
    }
    // A column the emulated server lacks.
    const bool has11Columns = GetParam().version > 10 || !GetParam().xe;
    const QString style = errorOf(scott, QStringLiteral("select JOB_STYLE from USER_SCHEDULER_JOBS"));
    EXPECT_EQ(style, has11Columns ? QString() : QStringLiteral("ORA-00904: \"JOB_STYLE\": invalid identifier"));
    const QString watcher = errorOf(scott, QStringLiteral("select FILE_WATCHER_NAME from USER_SCHEDULER_SCHEDULES"));
    EXPECT_EQ(watcher, GetParam().version == 12
                           ? QString()
                           : QStringLiteral("ORA-00904: \"FILE_WATCHER_NAME\": invalid identifier"));
    // The DBA family needs dictionary access; ALL_ shows what the user may see of others.
    EXPECT_EQ(errorOf(scott, QStringLiteral("select * from DBA_SCHEDULER_JOBS")),
              QStringLiteral("ORA-00942: table or view does not exist"));
    EXPECT_EQ(column(open(scott, QStringLiteral("select distinct OWNER from ALL_SCHEDULER_JOBS order by OWNER"))),
              (QStringList{"HR", "SCOTT"}));
    EXPECT_EQ(column(open(scott, QStringLiteral("select JOB_CLASS_NAME from ALL_SCHEDULER_JOB_CLASSES order by 1"))),
              (QStringList{"BATCH_CLASS", "DEFAULT_JOB_CLASS"}));
}

TEST_P(CatalogueTest, JobRowWithComputedColumns)
{
    const QString remain = QStringLiteral(
        "TO_DATE('30.12.1899 00:00:00','dd.mm.yyyy hh24.mi.ss')+  GREATEST (0,  ( EXTRACT (DAY    FROM "
        "(cast(NEXT_RUN_DATE as timestamp with time zone) - cast (systimestamp as timestamp)))*24*60*60+   EXTRACT "
        "(HOUR   FROM (cast(NEXT_RUN_DATE as timestamp with time zone) - cast (systimestamp as timestamp)))*60*60+   "
        "EXTRACT (MINUTE FROM (cast(NEXT_RUN_DATE as timestamp with time zone) - cast (systimestamp as "
        "timestamp)))*60+ "
        "  EXTRACT (SECOND FROM (cast(NEXT_RUN_DATE as timestamp with time zone) - cast (systimestamp as timestamp))) "
        ") "
        "* (1/24/60/60) )");
    const QString text =
        QStringLiteral("select J.*, cast(NEXT_RUN_DATE + EXTRACT(TIMEZONE_HOUR FROM NEXT_RUN_DATE)/24 "
                       "as DATE) NEXT_RUN_DATE_ASDATE, cast(LAST_START_DATE + EXTRACT(TIMEZONE_HOUR "
                       "FROM LAST_START_DATE)/24 as DATE) LAST_START_DATE_ASDATE, sysdate SERVER_TIME, ") +
        remain +
        QStringLiteral(" REMAIN_TIME, TO_CHAR(NEXT_RUN_DATE) NEXT_RUN_DATE_FMT, TO_CHAR(LAST_START_DATE) "
                       "LAST_START_DATE_FMT, TO_CHAR(START_DATE) START_DATE_FMT, TO_CHAR(END_DATE) "
                       "END_DATE_FMT from USER_SCHEDULER_JOBS J where J.JOB_NAME = :JOB_NAME");
    auto q = open(scott, text, {{QStringLiteral("JOB_NAME"), QStringLiteral("J_CLEANUP")}});
    ASSERT_EQ(q->RecordCount(), 1);
    // The next run is tomorrow at 02:00, eleven and a half hours ahead.
    EXPECT_NEAR(q->FieldByName(QStringLiteral("REMAIN_TIME")).AsDateTime(), 11.5 / 24, 1e-6);
    EXPECT_EQ(q->FieldByName(QStringLiteral("NEXT_RUN_DATE_FMT")).AsString(),
              QStringLiteral("06-MAR-24 02.00.00.000000 AM +01:00"));
    EXPECT_DOUBLE_EQ(q->FieldByName(QStringLiteral("NEXT_RUN_DATE_ASDATE")).AsDateTime(),
                     kalyx::encodeDateTime(2024, 3, 6, 3, 0, 0));
    EXPECT_DOUBLE_EQ(q->FieldByName(QStringLiteral("SERVER_TIME")).AsDateTime(),
                     kalyx::encodeDateTime(2024, 3, 5, 14, 30, 0));
    EXPECT_EQ(q->FieldByName(QStringLiteral("STATE")).AsString(), QStringLiteral("SCHEDULED"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("LAST_RUN_DURATION")).DataType(), ftInterval);
    EXPECT_FALSE(q->HasField(QStringLiteral("OWNER")));
    // No next run: no remaining time. A name with an apostrophe is just a bound value.
    auto none = open(scott, text, {{QStringLiteral("JOB_NAME"), QStringLiteral("J_ARCHIVE")}});
    EXPECT_TRUE(none->FieldByName(QStringLiteral("REMAIN_TIME")).IsNull());
    EXPECT_EQ(open(scott, text, {{QStringLiteral("JOB_NAME"), QStringLiteral("O'Brien")}})->RecordCount(), 0);

    auto program =
        open(scott, QStringLiteral("select * from USER_SCHEDULER_PROGRAMS where PROGRAM_NAME = :PROGRAM_NAME"),
             {{QStringLiteral("PROGRAM_NAME"), QStringLiteral("P_ARCHIVE")}});
    EXPECT_EQ(program->FieldByName(QStringLiteral("PROGRAM_TYPE")).AsString(), QStringLiteral("STORED_PROCEDURE"));
    EXPECT_EQ(program->FieldByName(QStringLiteral("NUMBER_OF_ARGUMENTS")).AsInteger(), 2);
    auto schedule =
        open(scott, QStringLiteral("select * from USER_SCHEDULER_SCHEDULES where SCHEDULE_NAME = :SCHEDULE_NAME"),
             {{QStringLiteral("SCHEDULE_NAME"), QStringLiteral("S_NIGHTLY")}});
    EXPECT_EQ(schedule->FieldByName(QStringLiteral("START_DATE")).AsString(),
              QStringLiteral("05-MAR-24 12.00.00.000000 AM +01:00"));
    auto dialogRow = open(scott,
                          QStringLiteral("select J.*, 'LOGGING_' || replace(LOGGING_LEVEL, ' ', '_') LOG_LEVEL "
                                         "from USER_SCHEDULER_JOBS J where JOB_NAME = :JOB_NAME"),
                          {{QStringLiteral("JOB_NAME"), QStringLiteral("J_STATS")}});
    EXPECT_EQ(dialogRow->FieldByName(QStringLiteral("LOG_LEVEL")).AsString(), QStringLiteral("LOGGING_RUNS"));
}

TEST_P(CatalogueTest, CalendarEvaluationStatements)
{
    auto job =
        open(scott,
             QStringLiteral("select REPEAT_INTERVAL CLNDR_EXPR, NVL(CAST(NEXT_RUN_DATE AS DATE), SYSDATE) "
                            "NEXT_RUN_DATE, SCHEDULE_TYPE, SCHEDULE_NAME, SCHEDULE_OWNER from USER_SCHEDULER_JOBS "
                            "where JOB_NAME = :job_name"),
             {{QStringLiteral("job_name"), QStringLiteral("J_STATS")}});
    EXPECT_EQ(job->FieldByName(QStringLiteral("CLNDR_EXPR")).AsString(), QStringLiteral("FREQ=HOURLY;INTERVAL=4"));
    EXPECT_DOUBLE_EQ(job->FieldByName(QStringLiteral("NEXT_RUN_DATE")).AsDateTime(),
                     kalyx::encodeDateTime(2024, 3, 5, 16, 0, 0));
    // A job without a next run (disabled) reads the server's current date instead.
    auto disabled =
        open(scott,
             QStringLiteral("select NVL(CAST(NEXT_RUN_DATE AS DATE), SYSDATE) NEXT_RUN_DATE from USER_SCHEDULER_JOBS "
                            "where JOB_NAME = :job_name"),
             {{QStringLiteral("job_name"), QStringLiteral("J_ARCHIVE")}});
    EXPECT_DOUBLE_EQ(disabled->FieldByName(QStringLiteral("NEXT_RUN_DATE")).AsDateTime(),
                     kalyx::encodeDateTime(2024, 3, 5, 14, 30, 0));
    auto other = open(scott,
                      QStringLiteral("select REPEAT_INTERVAL CLNDR_EXPR, START_DATE from ALL_SCHEDULER_SCHEDULES where "
                                     "OWNER = :owner and SCHEDULE_NAME = :schedule_name"),
                      {{QStringLiteral("owner"), QStringLiteral("HR")},
                       {QStringLiteral("schedule_name"), QStringLiteral("S_MONTH_END")}});
    EXPECT_EQ(other->RecordCount(), 1);
    // The value of a block travels back through the client info.
    const QString block = QStringLiteral(
        "  DECLARE\r\n  start_date        TIMESTAMP;\r\n  return_date_after TIMESTAMP;\r\n  next_run_date     "
        "TIMESTAMP;\r\nBEGIN\r\n  start_date:=TO_TIMESTAMP('05.03.2024 14:30:00', 'dd.mm.YYYY, HH24:MI:SS' );\r\n"
        "  next_run_date:=start_date + 1;\r\n  DBMS_APPLICATION_INFO.set_client_info(client_info => "
        "TO_CHAR(next_run_date,'dd.mm.yyyy hh24.mi.ss'));\r\nEND;\r\n");
    EXPECT_EQ(execRaw(scott, block), QString());
    auto cas = open(scott, QStringLiteral("select TO_DATE( SYS_CONTEXT('USERENV','CLIENT_INFO' ), 'dd.mm.yyyy "
                                          "hh24.mi.ss') CAS from dual"));
    EXPECT_DOUBLE_EQ(cas->FieldByName(QStringLiteral("CAS")).AsDateTime(),
                     kalyx::encodeDateTime(2024, 3, 6, 14, 30, 0));
    // The client info belongs to the session.
    EXPECT_TRUE(
        open(system, QStringLiteral("select SYS_CONTEXT('USERENV','CLIENT_INFO' ) CI from dual"))->Fields(0).IsNull());
}

TEST_P(CatalogueTest, DependencyChartStatisticsAndPurgeDialog)
{
    auto info = open(
        scott,
        QStringLiteral("select JOB_TYPE, PROGRAM_NAME, SCHEDULE_TYPE, SCHEDULE_NAME, COMMENTS, SCHEDULE_OWNER, "
                       "PROGRAM_OWNER   from ALL_SCHEDULER_JOBS JB   where (JOB_NAME)= ( :JOBNAME) and "
                       "Upper(OWNER) = Upper( :OWNER) "),
        {{QStringLiteral("JOBNAME"), QStringLiteral("J_CLEANUP")}, {QStringLiteral("OWNER"), QStringLiteral("scott")}});
    ASSERT_EQ(info->RecordCount(), 1);
    EXPECT_EQ(info->FieldByName(QStringLiteral("PROGRAM_NAME")).AsString(), QStringLiteral("P_CLEANUP"));
    EXPECT_EQ(info->FieldByName(QStringLiteral("SCHEDULE_NAME")).AsString(), QStringLiteral("S_NIGHTLY"));
    EXPECT_EQ(
        scalar(scott,
               QStringLiteral("select * from ALL_SCHEDULER_PROGRAMS where OWNER= Upper( :OWNER) and (PROGRAM_NAME) "
                              "=  ( :PROGRAM_NAME) "),
               {{QStringLiteral("OWNER"), QStringLiteral("hr")},
                {QStringLiteral("PROGRAM_NAME"), QStringLiteral("P_PAYROLL")}}),
        QStringLiteral("HR"));
    EXPECT_EQ(
        open(scott,
             QStringLiteral("select * from ALL_SCHEDULER_SCHEDULES where OWNER= Upper( :OWNER) and (SCHEDULE_NAME) "
                            "=  ( :SCHEDULE_NAME) "),
             {{QStringLiteral("OWNER"), QStringLiteral("SCOTT")},
              {QStringLiteral("SCHEDULE_NAME"), QStringLiteral("S_NIGHTLY")}})
            ->RecordCount(),
        1);
    const QString dependents = QStringLiteral("Select * from ALL_SCHEDULER_JOBS where (OWNER)=( :OWNER) and ");
    // OWNER appears twice and is bound once; J_HR_CLEANUP runs HR's P_CLEANUP, not SCOTT's.
    EXPECT_EQ(column(open(scott, dependents + QStringLiteral(" (PROGRAM_NAME)=( :NAME) and (PROGRAM_OWNER)=( :OWNER) "),
                          {{QStringLiteral("OWNER"), QStringLiteral("SCOTT")},
                           {QStringLiteral("NAME"), QStringLiteral("P_CLEANUP")}}),
                     1),
              (QStringList{"J_CLEANUP", "J_PURGE_AUDIT", "J_PURGE_TEMP"}));
    EXPECT_EQ(column(open(scott,
                          dependents + QStringLiteral(" (SCHEDULE_NAME)=( :NAME) and  SCHEDULE_TYPE='NAMED' and "
                                                      "(SCHEDULE_OWNER)=( :OWNER) "),
                          {{QStringLiteral("OWNER"), QStringLiteral("SCOTT")},
                           {QStringLiteral("NAME"), QStringLiteral("S_WORKDAYS")}}),
                     1),
              QStringList{QStringLiteral("J_BACKUP")});

    auto state =
        open(scott,
             QStringLiteral("select SJ.*, \r\n  decode (JOB_TYPE, null, PROGRAM_NAME, 'STORED_PROCEDURE', JOB_ACTION, "
                            "'EXECUTABLE', JOB_ACTION,  '')  PRG_NAME,  \r\n  decode (SCHEDULE_TYPE, 'NAMED', "
                            "SCHEDULE_NAME,'') SCHED_NAME  \r\nfrom USER_SCHEDULER_JOBS SJ\r\n\r\nwhere JOB_NAME=  "
                            ":JOB_NAME\r\n"),
             {{QStringLiteral("JOB_NAME"), QStringLiteral("J_CLEANUP")}});
    EXPECT_EQ(state->FieldByName(QStringLiteral("PRG_NAME")).AsString(), QStringLiteral("P_CLEANUP"));
    EXPECT_EQ(state->FieldByName(QStringLiteral("SCHED_NAME")).AsString(), QStringLiteral("S_NIGHTLY"));

    const QString du =
        QStringLiteral("(extract( second from RUN_DURATION)  + extract ( minute from RUN_DURATION) * 60 +  "
                       "extract ( hour   from  RUN_DURATION ) * 3600)");
    const QString cpu = QString(du).replace(QStringLiteral("RUN_DURATION"), QStringLiteral("CPU_USED"));
    const QString filter =
        QStringLiteral(" from USER_SCHEDULER_JOB_RUN_DETAILS where LOG_DATE between  :START_DATE and "
                       ":END_DATE and JOB_NAME= :JOB_NAME");
    const QVector<QPair<QString, QVariant>> binds{
        {QStringLiteral("JOB_NAME"), QStringLiteral("J_CLEANUP")},
        {QStringLiteral("START_DATE"), kalyx::encodeDate(2024, 2, 27)},
        {QStringLiteral("END_DATE"), kalyx::encodeDateTime(2024, 3, 5, 14, 30, 0)}};
    auto stat =
        open(scott,
             QStringLiteral("select COUNT(*) C, max(%1) MAX_DU_SEC, min(%1) MIN_DU_SEC, sum(%1) SUM_DU_SEC, max(%2) "
                            "MAX_CPU_SEC, min(%2) MIN_CPU_SEC, sum(%2) SUM_CPU_SEC, sum(decode(STATUS, 'SUCCEEDED', "
                            "1, 'COMPLETED', 1, 0)) COUNT_OK, sum(decode(STATUS, 'BROKEN', 1, 'FAILED', 1, 0)) "
                            "COUNT_ERR")
                     .arg(du, cpu) +
                 filter + QStringLiteral(" group by JOB_NAME"),
             binds);
    ASSERT_EQ(stat->RecordCount(), 1);
    EXPECT_EQ(stat->FieldByName(QStringLiteral("C")).AsInteger(), 3);
    EXPECT_DOUBLE_EQ(stat->FieldByName(QStringLiteral("MAX_DU_SEC")).AsFloat(), 5);
    EXPECT_DOUBLE_EQ(stat->FieldByName(QStringLiteral("MIN_DU_SEC")).AsFloat(), 3);
    EXPECT_DOUBLE_EQ(stat->FieldByName(QStringLiteral("SUM_DU_SEC")).AsFloat(), 12);
    EXPECT_NEAR(stat->FieldByName(QStringLiteral("SUM_CPU_SEC")).AsFloat(), 1.2, 1e-9);
    EXPECT_EQ(stat->FieldByName(QStringLiteral("COUNT_OK")).AsInteger(), 3);
    auto data =
        open(scott, QStringLiteral("select LOG_DATE, ACTUAL_START_DATE, %1 DU_SEC, %2 CPU_SEC").arg(du, cpu) + filter,
             binds);
    EXPECT_EQ(data->RecordCount(), 3);
    EXPECT_EQ(data->FieldByName(QStringLiteral("ACTUAL_START_DATE")).DataType(), ftTimeStampTZ);

    const QString range =
        QStringLiteral("LOG_DATE between TO_TIMESTAMP('27.02.2024 00:00:00', 'dd.mm.YYYY, HH24:MI:SS' ) "
                       "and TO_TIMESTAMP('05.03.2024 14:30:00', 'dd.mm.YYYY, HH24:MI:SS' )");
    auto details =
        open(scott,
             QStringLiteral("select LOG_DATE, REQ_START_DATE, ACTUAL_START_DATE, STATUS, ERROR#, RUN_DURATION, "
                            "CPU_USED, cast(substr(ADDITIONAL_INFO, 1, 200) as varchar2(200)) ADDITIONAL_INFO "
                            "from USER_SCHEDULER_JOB_RUN_DETAILS where JOB_NAME = :JOB_NAME and ") +
                 range + QStringLiteral(" and STATUS = 'FAILED' order by LOG_DATE desc"),
             {{QStringLiteral("JOB_NAME"), QStringLiteral("J_FAILING")}});
    EXPECT_EQ(details->RecordCount(), 3);
    EXPECT_EQ(details->FieldByName(QStringLiteral("ERROR#")).AsInteger(), 20001);
    EXPECT_EQ(details->FieldByName(QStringLiteral("ADDITIONAL_INFO")).AsString(),
              QStringLiteral("ORA-20001: Source table missing"));
    auto log = open(scott,
                    QStringLiteral("select LOG_DATE, OPERATION, STATUS, DBMS_LOB.SUBSTR(ADDITIONAL_INFO, 200, 1) "
                                   "ADDITIONAL_INFO from USER_SCHEDULER_JOB_LOG where JOB_NAME = :JOB_NAME and ") +
                        range + QStringLiteral(" order by LOG_DATE"),
                    {{QStringLiteral("JOB_NAME"), QStringLiteral("J_CLEANUP")}});
    EXPECT_EQ(column(std::move(log), 1), (QStringList{"RUN", "RUN", "RUN"}));

    auto cls = open(
        scott,
        QStringLiteral("select C.JOB_CLASS_NAME, C.LOG_HISTORY from ALL_SCHEDULER_JOB_CLASSES C, "
                       "ALL_SCHEDULER_JOBS J where C.JOB_CLASS_NAME = J.JOB_CLASS and J.JOB_NAME = :JOB_NAME "
                       "and J.OWNER = :OWNER"),
        {{QStringLiteral("JOB_NAME"), QStringLiteral("J_STATS")}, {QStringLiteral("OWNER"), QStringLiteral("SCOTT")}});
    EXPECT_EQ(cls->FieldByName(QStringLiteral("JOB_CLASS_NAME")).AsString(), QStringLiteral("BATCH_CLASS"));
    EXPECT_TRUE(cls->FieldByName(QStringLiteral("LOG_HISTORY")).IsNull());
    auto extent = open(scott,
                       QStringLiteral("select count(*) CNT, round(sysdate - min(cast(LOG_DATE as date))) D from "
                                      "USER_SCHEDULER_JOB_LOG where JOB_NAME = :JOB_NAME and OWNER = :OWNER"),
                       {{QStringLiteral("JOB_NAME"), QStringLiteral("J_CLEANUP")},
                        {QStringLiteral("OWNER"), QStringLiteral("SCOTT")}});
    EXPECT_EQ(extent->FieldByName(QStringLiteral("CNT")).AsInteger(), 3);
    EXPECT_EQ(extent->FieldByName(QStringLiteral("D")).AsInteger(), 3);
}

TEST_P(CatalogueTest, ProgramFrameAndDialogStatements)
{
    EXPECT_EQ(column(open(scott, QStringLiteral("select USERNAME from all_users order by USERNAME"))),
              (QStringList{"HR", "SCOTT", "SYS", "SYSTEM"}));
    const QString procedures = QStringLiteral(
        "select PROC_NAME, 1 FOR_ORDER from\r\n(\r\n  select OBJECT_NAME||'.'||PROCEDURE_NAME PROC_NAME -- packaged\r\n"
        "  from\r\n  all_procedures\r\n  where object_type='PACKAGE'\r\n  and procedure_name is not null\r\n  and "
        "owner= "
        ":Scheme\r\n)\r\nminus\r\n(\r\n  select PACKAGE_NAME||'.'||OBJECT_NAME as PROC_NAME, 1 FOR_ORDER\r\n  from\r\n "
        " "
        "all_arguments\r\n  where\r\n  argument_name is null\r\n  and position = 0 /* functions */\r\n  and owner = "
        ":Scheme\r\n)\r\nunion\r\n(\r\n  SELECT OBJECT_NAME as PROC_NAME, 0 FOR_ORDER\r\n  from\r\n  all_objects\r\n  "
        "where\r\n  object_type ='PROCEDURE'\r\n  and owner= :Scheme\r\n)\r\norder by FOR_ORDER, PROC_NAME\r\n");
    EXPECT_EQ(column(open(scott, procedures, {{QStringLiteral("Scheme"), QStringLiteral("SCOTT")}})),
              (QStringList{"ARCHIVE_ORDERS", "LOAD_ORDERS", "REFRESH_STATS", "PKG_LOAD.LOAD_ORDERS",
                           "PKG_REPORTS.DAILY_REPORT", "PKG_REPORTS.SEND_MAIL"}));
    // Overloads are numbered from 1 in the order of the source; a subprogram that is not overloaded
    // has none, also beside a package's overloads of the same name.
    EXPECT_EQ(column(open(scott, QStringLiteral("select nvl(package_name, '-') || ' ' || nvl(overload, '-') || ' ' || "
                                                "argument_name from all_arguments where object_name = 'LOAD_ORDERS' "
                                                "order by package_name nulls first, overload, position"))),
              (QStringList{"- - P_BATCH", "PKG_LOAD 1 P_DAY", "PKG_LOAD 2 P_FROM", "PKG_LOAD 2 P_TO"}));
    EXPECT_EQ(column(open(scott, QStringLiteral("select object_name || ' ' || nvl(overload, '-') from all_procedures "
                                                "where procedure_name = 'LOAD_ORDERS' order by overload"))),
              (QStringList{"PKG_LOAD 1", "PKG_LOAD 2"}));
    EXPECT_EQ(column(open(scott, QStringLiteral("select object_name || ' ' || nvl(overload, '-') from all_procedures "
                                                "where procedure_name = 'DAILY_REPORT'"))),
              QStringList{"PKG_REPORTS -"});
    EXPECT_EQ(column(open(scott, procedures, {{QStringLiteral("Scheme"), QStringLiteral("HR")}})),
              (QStringList{"PAYROLL_RUN", "PKG_HR.SYNC_EMPLOYEES"}));

    auto args =
        open(scott,
             QStringLiteral("select argument_name, in_out, data_type, cast('null' as varchar2(2000)) default_value, "
                            "cast('null' as varchar2(2000)) default_value_bck, position, package_name from "
                            "all_arguments where upper(owner) = :OWNER and upper(object_name) = :PROC and "
                            "upper(package_name) = :PKG order by position"),
             {{QStringLiteral("OWNER"), QStringLiteral("SCOTT")},
              {QStringLiteral("PROC"), QStringLiteral("SEND_MAIL")},
              {QStringLiteral("PKG"), QStringLiteral("PKG_REPORTS")}});
    EXPECT_EQ(args->FieldNames(), (QStringList{"ARGUMENT_NAME", "IN_OUT", "DATA_TYPE", "DEFAULT_VALUE",
                                               "DEFAULT_VALUE_BCK", "POSITION", "PACKAGE_NAME"}));
    EXPECT_EQ(column(std::move(args)), (QStringList{"P_TO", "P_SUBJECT"}));
    auto edit =
        open(scott,
             QStringLiteral("select A.argument_name, A.in_out, A.data_type, P.DEFAULT_VALUE default_value, "
                            "P.DEFAULT_VALUE default_value_bck, A.position, A.package_name from all_arguments A "
                            "left outer join USER_SCHEDULER_PROGRAM_ARGS P on P.ARGUMENT_POSITION = A.position and "
                            "upper(P.PROGRAM_NAME) = :PROG where upper(A.owner) = :OWNER and upper(A.object_name) "
                            "= :PROC and A.package_name is null order by A.position"),
             {{QStringLiteral("PROG"), QStringLiteral("P_ARCHIVE")},
              {QStringLiteral("OWNER"), QStringLiteral("SCOTT")},
              {QStringLiteral("PROC"), QStringLiteral("ARCHIVE_ORDERS")}});
    EXPECT_EQ(column(std::move(edit), 3), (QStringList{"30", ""}));
    // The same with Oracle's own outer-join marker.
    auto marked = open(scott,
                       QStringLiteral("select A.argument_name, P.DEFAULT_VALUE default_value from "
                                      "USER_SCHEDULER_PROGRAM_ARGS P, all_arguments A where "
                                      "P.ARGUMENT_POSITION(+) = A.position and upper(P.PROGRAM_NAME(+)) = :PROG and "
                                      "upper(A.owner) = :OWNER and upper(A.object_name) = :PROC order by A.position"),
                       {{QStringLiteral("PROG"), QStringLiteral("P_ARCHIVE")},
                        {QStringLiteral("OWNER"), QStringLiteral("SCOTT")},
                        {QStringLiteral("PROC"), QStringLiteral("ARCHIVE_ORDERS")}});
    EXPECT_EQ(column(std::move(marked), 1), (QStringList{"30", ""}));
    auto exec = open(scott,
                     QStringLiteral("select argument_name, argument_type data_type, default_value, default_value "
                                    "default_value_bck, argument_position from USER_SCHEDULER_PROGRAM_ARGS where "
                                    "upper(program_name) = upper(:PROGRAM_NAME) order by argument_position"),
                     {{QStringLiteral("PROGRAM_NAME"), QStringLiteral("p_archive")}});
    EXPECT_EQ(column(std::move(exec)), (QStringList{"P_DAYS", "P_TARGET"}));
    auto empty =
        open(scott, QStringLiteral("select argument_name, argument_type data_type, default_value, default_value "
                                   "default_value_bck, argument_position from USER_SCHEDULER_PROGRAM_ARGS where "
                                   "program_name is null"));
    EXPECT_EQ(empty->RecordCount(), 0);
    EXPECT_EQ(empty->FieldCount(), 5);
    ASSERT_EQ(execRaw(scott, QStringLiteral("BEGIN\r\n  sys.dbms_scheduler.set_job_argument_value(job_name=> "
                                            "'\"SCOTT\".\"J_ARCHIVE\"' , \r\n  argument_position => 2, \r\n  "
                                            "argument_value => 'ARCH' \r\n); \r\nEND;\r\n")),
              QString());
    auto jobArgs = open(scott,
                        QStringLiteral("select ARGUMENT_POSITION, VALUE, ARGUMENT_TYPE from USER_SCHEDULER_JOB_ARGS "
                                       "where JOB_NAME = :JOB_NAME order by ARGUMENT_POSITION"),
                        {{QStringLiteral("JOB_NAME"), QStringLiteral("J_ARCHIVE")}});
    ASSERT_EQ(jobArgs->RecordCount(), 1);
    EXPECT_EQ(jobArgs->FieldByName(QStringLiteral("ARGUMENT_POSITION")).AsInteger(), 2);
    EXPECT_EQ(jobArgs->FieldByName(QStringLiteral("ARGUMENT_TYPE")).AsString(), QStringLiteral("VARCHAR2"));

    EXPECT_EQ(column(open(scott, QStringLiteral("select '\"'||OWNER||'\".\"'||PROGRAM_NAME||'\"' NAMED_PROGRAM from "
                                                "ALL_SCHEDULER_PROGRAMS order by OWNER, PROGRAM_NAME"))),
              (QStringList{"\"HR\".\"P_CLEANUP\"", "\"HR\".\"P_PAYROLL\"", "\"SCOTT\".\"P_ARCHIVE\"",
                           "\"SCOTT\".\"P_BACKUP\"", "\"SCOTT\".\"P_CLEANUP\""}));
    EXPECT_EQ(column(open(scott, QStringLiteral("select '\"'||owner||'\".\"'||schedule_name||'\"' SCHED_NAME from "
                                                "ALL_SCHEDULER_SCHEDULES where SCHEDULE_TYPE= 'CALENDAR' or "
                                                "SCHEDULE_TYPE= 'ONCE' order by owner,schedule_name "))),
              (QStringList{"\"HR\".\"S_MONTH_END\"", "\"SCOTT\".\"S_NIGHTLY\"", "\"SCOTT\".\"S_ONCE\"",
                           "\"SCOTT\".\"S_PRAGUE_MORNING\"", "\"SCOTT\".\"S_WORKDAYS\""}));
    EXPECT_EQ(open(scott,
                   QStringLiteral("select * from ALL_SCHEDULER_PROGRAMS where PROGRAM_NAME = :PROGRAM_NAME and "
                                  "upper(OWNER) = :OWNER"),
                   {{QStringLiteral("PROGRAM_NAME"), QStringLiteral("P_PAYROLL")},
                    {QStringLiteral("OWNER"), QStringLiteral("HR")}})
                  ->RecordCount(),
              1);
    EXPECT_EQ(open(scott,
                   QStringLiteral("select * from USER_SCHEDULER_SCHEDULES where SCHEDULE_NAME = :SCHEDULE_NAME and "
                                  "(SCHEDULE_TYPE = 'CALENDAR' or SCHEDULE_TYPE = 'ONCE')"),
                   {{QStringLiteral("SCHEDULE_NAME"), QStringLiteral("S_ON_FILE")}})
                  ->RecordCount(),
              0);
}

TEST_P(CatalogueTest, JobDialogAlterSequenceBlocks)
{
    // The attribute calls of the job dialog's alter sequence, as the call object frames them.
    const char* const calls[] = {
        "sys.dbms_scheduler.disable( name => '\"SCOTT\".\"J_STATS\"');",
        "sys.dbms_scheduler.set_attribute( name=> '\"SCOTT\".\"J_STATS\"' , attribute => 'comments', value=>'new'); ",
        "sys.dbms_scheduler.set_attribute_null( name=> '\"SCOTT\".\"J_STATS\"' , attribute => 'max_runs'); ",
        "sys.dbms_scheduler.set_attribute( name=> '\"SCOTT\".\"J_STATS\"' , attribute => 'max_failures', value=>5); ",
        "sys.dbms_scheduler.set_attribute( name=> '\"SCOTT\".\"J_STATS\"' , attribute => 'job_priority', value=>2); ",
        "sys.dbms_scheduler.set_attribute( name=> '\"SCOTT\".\"J_STATS\"' , attribute => 'restartable', value=>True); ",
        "sys.dbms_scheduler.set_attribute( name=> '\"SCOTT\".\"J_STATS\"' , attribute => 'auto_drop', value=>False); ",
        "sys.dbms_scheduler.set_attribute( name=> '\"SCOTT\".\"J_STATS\"' , attribute => 'logging_level', "
        "value=>dbms_scheduler.LOGGING_OFF); ",
        "sys.dbms_scheduler.set_attribute( name=> '\"SCOTT\".\"J_STATS\"' , attribute => 'job_action', "
        "value=>'begin null; end;'); ",
        "sys.dbms_scheduler.set_attribute( name=> '\"SCOTT\".\"J_STATS\"' , attribute => 'job_type', "
        "value=>'PLSQL_BLOCK'); ",
        "sys.dbms_scheduler.set_attribute( name=> '\"SCOTT\".\"J_STATS\"' , attribute => 'number_of_arguments', "
        "value=>0); ",
        "sys.dbms_scheduler.set_attribute( name=> '\"SCOTT\".\"J_STATS\"' , attribute => 'start_date', "
        "value=>SYSTIMESTAMP); ",
        "sys.dbms_scheduler.set_attribute( name=> '\"SCOTT\".\"J_STATS\"' , attribute => 'repeat_interval', "
        "value=>'FREQ=DAILY;BYHOUR=3'); ",
        "sys.dbms_scheduler.set_attribute_null( name=> '\"SCOTT\".\"J_STATS\"' , attribute => 'end_date'); ",
        "sys.dbms_scheduler.enable( name => '\"SCOTT\".\"J_STATS\"');",
    };
    for (const char* call : calls)
        EXPECT_EQ(execRaw(scott, QStringLiteral("BEGIN\r\n  %1\r\nEND;\r\n").arg(QLatin1String(call))), QString())
            << call;
    auto row = open(scott, QStringLiteral("select * from USER_SCHEDULER_JOBS where JOB_NAME = 'J_STATS'"));
    EXPECT_EQ(row->FieldByName(QStringLiteral("LOGGING_LEVEL")).AsString(), QStringLiteral("OFF"));
    EXPECT_EQ(row->FieldByName(QStringLiteral("MAX_FAILURES")).AsInteger(), 5);
    EXPECT_EQ(row->FieldByName(QStringLiteral("RESTARTABLE")).AsString(), QStringLiteral("TRUE"));
    EXPECT_EQ(row->FieldByName(QStringLiteral("JOB_TYPE")).AsString(), QStringLiteral("PLSQL_BLOCK"));
    EXPECT_EQ(row->FieldByName(QStringLiteral("ENABLED")).AsString(), QStringLiteral("TRUE"));
    EXPECT_EQ(row->FieldByName(QStringLiteral("START_DATE")).AsString(),
              QStringLiteral("05-MAR-24 02.30.00.000000 PM +01:00"));
}

INSTANTIATE_TEST_SUITE_P(
    Servers, CatalogueTest,
    ::testing::Values(
        ServerKind{10, true, "Oracle Database 10g Express Edition Release 10.2.0.1.0 - Production"},
        ServerKind{11, true, "Oracle Database 11g Express Edition Release 11.2.0.2.0 - 64bit Production"},
        ServerKind{11, false, "Oracle Database 11g Enterprise Edition Release 11.2.0.4.0 - 64bit Production"},
        ServerKind{12, false, "Oracle Database 12c Enterprise Edition Release 12.1.0.2.0 - 64bit Production"}),
    [](const ::testing::TestParamInfo<ServerKind>& info) {
        return QStringLiteral("V%1%2").arg(info.param.version).arg(info.param.xe ? "XE" : "EE").toStdString();
    });
