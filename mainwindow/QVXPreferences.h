#pragma once

#include <QDialog>

class QTabWidget;

class TForm1 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;
    QTabWidget* PageControl() const { return m_pages; }

private:
    QTabWidget* m_pages;
};

extern TForm1* Form1;
