#include "QVXSQLViewDialog.h"

#include "ui_QVXSQLViewDialog.h"

TFormSQLView* FormSQLView = nullptr;

TFormSQLView::TFormSQLView(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TFormSQLView>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("FormSQLView"));
    // Close is of the cancel kind: it and Esc end the window with Cancel.
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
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
