#include "QVXPages.h"

#include "ui_QVXConnectionInfoPage.h"
#include "ui_QVXJobDetailPage.h"
#include "ui_QVXJobsPage.h"
#include "ui_QVXProgramDetailPage.h"
#include "ui_QVXProgramsPage.h"
#include "ui_QVXScheduleDetailPage.h"
#include "ui_QVXSchedulesPage.h"

TJobsPage::TJobsPage(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TJobsPage>())
{
    m_ui->setupUi(this);
}

TJobsPage::~TJobsPage() = default;

TSchedulesPage::TSchedulesPage(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TSchedulesPage>())
{
    m_ui->setupUi(this);
}

TSchedulesPage::~TSchedulesPage() = default;

TProgramsPage::TProgramsPage(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TProgramsPage>())
{
    m_ui->setupUi(this);
}

TProgramsPage::~TProgramsPage() = default;

TJobDetailPage::TJobDetailPage(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TJobDetailPage>())
{
    m_ui->setupUi(this);
}

TJobDetailPage::~TJobDetailPage() = default;

TScheduleDetailPage::TScheduleDetailPage(QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::TScheduleDetailPage>())
{
    m_ui->setupUi(this);
}

TScheduleDetailPage::~TScheduleDetailPage() = default;

TProgramDetailPage::TProgramDetailPage(QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::TProgramDetailPage>())
{
    m_ui->setupUi(this);
}

TProgramDetailPage::~TProgramDetailPage() = default;
TConnectionInfoPage::TConnectionInfoPage(QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::TConnectionInfoPage>())
{
    m_ui->setupUi(this);
    // The privilege boxes only show; the user cannot change them.
    for (QCheckBox* b : {m_ui->CHBPrivCreateJob, m_ui->CHBPrivCreateExtJob, m_ui->CHBPrivExecProgram,
                         m_ui->CHBPrivExecClass, m_ui->CHBPrivManageSched}) {
        b->setAttribute(Qt::WA_TransparentForMouseEvents);
        b->setFocusPolicy(Qt::NoFocus);
    }
}

TConnectionInfoPage::~TConnectionInfoPage() = default;
