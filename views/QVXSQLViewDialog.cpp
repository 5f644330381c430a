#include "QVXSQLViewDialog.h"

#include "ui_QVXSQLViewDialog.h"

#include "platform/widgets/EnterKey.h"
#include "platform/widgets/ScreenFit.h"

#include <QShowEvent>

TFormSQLView* FormSQLView = nullptr;

TFormSQLView::TFormSQLView(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TFormSQLView>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("FormSQLView"));
    ScreenFit::Install(this);
    // Close is of the cancel kind: it and Esc end the window with Cancel.
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    // Close is no default: Enter closes the window only on the button itself.
    EnterKey::Install(this);
}

void TFormSQLView::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Over the window the script was asked for from, on its screen.
    if (!event->spontaneous())
        ScreenFit::CentreOn(this, ScreenFit::Opener(this));
}

TFormSQLView::~TFormSQLView()
{
    if (FormSQLView == this)
        FormSQLView = nullptr;
}

TSynMemo* TFormSQLView::SynMemoSQL() const
{
    return m_ui->SynMemoSQL;
}

QPushButton* TFormSQLView::BitBtn1() const
{
    return m_ui->BitBtn1;
}
