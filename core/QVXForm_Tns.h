#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QUrl;

namespace Ui {
class TFormTNSNames;
}

// The TNS alias picker: lists the aliases of one tnsnames.ora, sorted, and returns the chosen one.
class TFormTNSNames : public QDialog
{
    Q_OBJECT
public:
    explicit TFormTNSNames(QWidget* parent = nullptr);
    ~TFormTNSNames() override;

    QString SelectedAlias; // the alias chosen with OK

    QPlainTextEdit* MTnsName() const;
    QToolButton* SpeedButton1() const;
    QLabel* Label1() const;
    QListWidget* LBTnsNames() const;
    QPushButton* BitBtn1() const;
    QPushButton* BitBtn2() const;

    // Shows the file and, for a file name, replaces the list by the file's aliases.
    void PrepareForm(const QString& TnsFileName);
    // OK only with a selected alias.
    void SetControls();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void LBTnsNamesClick();
    void BitBtn1Click();
    void SpeedButton1Click();
    int selectedRow() const;

    std::unique_ptr<Ui::TFormTNSNames> m_ui;
};

// The global instance, created at start-up and reused.
extern TFormTNSNames* FormTNSNames;

// How "Open Folder.." hands the folder to the desktop; tests put a recorder in place so that
// nothing is launched. An empty hook restores the desktop's handler.
using OpenUrlHook = std::function<bool(const QUrl&)>;
void setOpenUrlHook(OpenUrlHook hook);
