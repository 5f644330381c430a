#include "QVXPurgeLogDialog.h"

#include "QVXMainForm.h"
#include "ui_QVXPurgeLogDialog.h"

#include "core/QVXMisc.h"
#include "core/QVXOraErrorDialog.h"
#include "core/QVX_DBMS_Scheduler_Util.h"
#include "platform/Exception.h"
#include "platform/Guard.h"
#include "platform/Modal.h"
#include "platform/db/DataSet.h"
#include "platform/db/SQLConnection.h"
#include "platform/widgets/EnterKey.h"
#include "platform/widgets/SpinEdit.h"

#include <QStyle>
#include <QTimer>

TFrmPurgeLog* FrmPurgeLog = nullptr;

namespace {
const QString kUnknown = QStringLiteral("?");

const QStringList kJobClassSQL = {
    QStringLiteral("select C.JOB_CLASS_NAME, C.LOG_HISTORY"),
    QStringLiteral("from ALL_SCHEDULER_JOB_CLASSES C, ALL_SCHEDULER_JOBS J"),
    QStringLiteral("where C.JOB_CLASS_NAME = J.JOB_CLASS"),
    QStringLiteral("  and J.JOB_NAME = :JOB_NAME"),
    QStringLiteral("  and J.OWNER = :OWNER"),
};

const QStringList kLogExtentSQL = {
    QStringLiteral("select count(*) CNT, round(sysdate - min(cast(LOG_DATE as date))) D"),
    QStringLiteral("from USER_SCHEDULER_JOB_LOG"),
    QStringLiteral("where JOB_NAME = :JOB_NAME"),
    QStringLiteral("  and OWNER = :OWNER"),
};
} // namespace

TFrmPurgeLog::TFrmPurgeLog(QWidget* parent)
    : TEditorDialog(parent), m_ui(std::make_unique<Ui::FrmPurgeLog>()), m_TMStart(new QTimer(this))
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("FrmPurgeLog"));
    // The form's size, grown while the read counts need more room.
    resize(388, 328);
    m_ui->PProgressLog->hide();
    m_ui->IMProgress->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(16, 16));
    m_ui->SPEditDays->SetMinValue(0);
    m_ui->SPEditDays->SetMaxValue(999);
    m_ui->SPEditDays->SetValue(30);
    m_ui->SPEditDays->SetStrictRange(true);
    m_ui->SBPurge->setEnabled(false);
    m_TMStart->setInterval(100);
    m_TMStart->setSingleShot(true);

    connect(m_TMStart, &QTimer::timeout, this, [this] { RunGuarded([this] { TMStartTimer(); }); });
    connect(m_ui->SBPurge, &QToolButton::clicked, this, [this] { RunGuarded([this] { SBPurgeClick(); }); });
    // Close, Esc and the window's close button all leave the same way.
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, [this] { RunGuarded([this] { reject(); }); });
    // Close is no default: Enter in the days field does not close the dialog.
    EnterKey::Install(this);
}

TFrmPurgeLog::~TFrmPurgeLog()
{
    if (FrmPurgeLog == this)
        FrmPurgeLog = nullptr;
}

void TFrmPurgeLog::PrepareJobInfo(const QString& JobName, TSQLConnection* SQLCon)
{
    FJobName = JobName;
    FSQLCon = SQLCon;
    // A reading for the previous job must not start, and its result must not enable the purge of this one.
    m_TMStart->stop();
    m_ui->SBPurge->setEnabled(false);
    m_ui->LBJobName->setText(JobName);
    for (QLabel* l : {m_ui->LBJobClassName, m_ui->LBDefaultLength, m_ui->LBCountLog, m_ui->LBActualLength})
        l->setText(kUnknown);
}

int TFrmPurgeLog::Execute()
{
    const int r = TEditorDialog::Execute();
    m_TMStart->stop();
    return r;
}

void TFrmPurgeLog::FormShow()
{
    m_TMStart->start();
}

void TFrmPurgeLog::hideEvent(QHideEvent* event)
{
    m_TMStart->stop();
    TEditorDialog::hideEvent(event);
}

bool TFrmPurgeLog::ShowProgress(const QString& caption)
{
    m_ui->LBProgress->setText(caption);
    m_ui->PProgressLog->show();
    // Closed meanwhile, the dialog frees the main window, where a click may delete the connection.
    const bool had = FSQLCon != nullptr;
    const std::weak_ptr<const void> alive = had ? FSQLCon->Life() : std::weak_ptr<const void>();
    DelayWithMessages(30);
    if (!had || !alive.expired())
        return true;
    FSQLCon = nullptr;
    m_ui->PProgressLog->hide();
    m_ui->SBPurge->setEnabled(false);
    return false;
}

void TFrmPurgeLog::TMStartTimer()
{
    m_TMStart->stop();
    if (ShowProgress(QStringLiteral("Reading log..")))
        ReadJobInfo(FJobName, FSQLCon);
}

void TFrmPurgeLog::ReadJobInfo(const QString& JobName, TSQLConnection* SQLCon)
{
    m_ui->SBPurge->setEnabled(false);
    m_ui->LBJobName->setText(JobName);
    for (QLabel* l : {m_ui->LBJobClassName, m_ui->LBDefaultLength, m_ui->LBCountLog, m_ui->LBActualLength})
        l->setText(kUnknown);
    bool failed = false;
    bool classVisible = false;
    try {
        const QString owner = GetConnectionUserName(SQLCon);
        TSQLQuery q;
        q.SetSQLConnection(SQLCon);
        q.SQL = kJobClassSQL;
        q.ParamByName(QStringLiteral("JOB_NAME")).SetAsString(JobName);
        q.ParamByName(QStringLiteral("OWNER")).SetAsString(owner);
        q.Open();
        if (!q.Eof()) {
            m_ui->LBJobClassName->setText(q.FieldByName(QStringLiteral("JOB_CLASS_NAME")).AsString());
            const TField history = q.FieldByName(QStringLiteral("LOG_HISTORY"));
            m_ui->LBDefaultLength->setText(history.IsNull() || history.AsString().isEmpty()
                                               ? QStringLiteral("Default Length")
                                               : history.AsString());
            classVisible = true;
        }
        q.Close();
        q.SQL = kLogExtentSQL;
        q.ParamByName(QStringLiteral("JOB_NAME")).SetAsString(JobName);
        q.ParamByName(QStringLiteral("OWNER")).SetAsString(owner);
        q.Open();
        if (!q.Eof()) {
            m_ui->LBCountLog->setText(q.FieldByName(QStringLiteral("CNT")).AsString());
            const TField days = q.FieldByName(QStringLiteral("D"));
            m_ui->LBActualLength->setText(days.IsNull() || days.AsString().isEmpty()
                                              ? QStringLiteral("0 days")
                                              : days.AsString() + QStringLiteral(" days"));
        }
        // Only a reading that has come through for this job turns the purge on.
        m_ui->SBPurge->setEnabled(classVisible);
    } catch (const std::exception& e) {
        m_ui->PProgressLog->hide();
        m_ui->SBPurge->setEnabled(false);
        ShowOraError(QStringLiteral("Can't read USER_SCHEDULER_JOB_LOG view!"), e);
        failed = true;
    }
    m_ui->PProgressLog->hide();
    if (failed)
        done(mrCancel);
}

void TFrmPurgeLog::SBPurgeClick()
{
    if (!ShowProgress(QStringLiteral("Purging log..")))
        return;
    DBMSScheduler->SetSQLConnection(FSQLCon);
    DBMSScheduler->SetSchema(GetConnectionUserName(FSQLCon));
    bool purged = false;
    try {
        purged = DBMSScheduler->sched_PurgeLog(FJobName, m_ui->SPEditDays->Value());
    } catch (...) {
        m_ui->PProgressLog->hide();
        throw;
    }
    if (!purged) {
        m_ui->PProgressLog->hide();
        return;
    }
    if (!ShowProgress(QStringLiteral("Reading log..")))
        return;
    const std::weak_ptr<const void> alive = FSQLCon ? FSQLCon->Life() : std::weak_ptr<const void>();
    ReadJobInfo(FJobName, FSQLCon);
    // A box of the reading lets pending messages run as well.
    if (QVXFormMain && !alive.expired())
        QVXFormMain->UpdateStatusbar(QStringLiteral("Log of job \"") + FJobName +
                                     QStringLiteral("\" successfully purged on ") +
                                     QVXFormMain->GetDescOfConnectionInfo(FSQLCon));
}
