#include "QVXPreferences.h"

#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

TForm1* Form1 = nullptr;

// A preferences dialog that nothing shows and no code reads.
TForm1::TForm1(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Preferencess"));
    auto* layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->addTab(new QWidget(m_pages), QStringLiteral("NLS Settings"));
    m_pages->addTab(new QWidget(m_pages), QStringLiteral("Program Options"));
    layout->addWidget(m_pages);
    auto* buttons = new QWidget(this);
    buttons->setMinimumHeight(41);
    layout->addWidget(buttons);
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}
