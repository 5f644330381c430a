#pragma once

#include "QVXConst.h"

#include <QDialog>

#include <memory>

class TORAConnection;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace Ui {
class TConnectionDialog;
}

// Where a connection's name, TNS alias, user name and password are typed: new, edit and connect.
class TConnectionDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TConnectionDialog(QWidget* parent = nullptr);
    ~TConnectionDialog() override;

    TORAConnection* ORAConnection() const { return FORAConnection; }
    void SetORAConnection(TORAConnection* c) { FORAConnection = c; }
    TConnectDialogMode DialogEditMode() const { return FDialogEditMode; }
    void SetDialogEditMode(TConnectDialogMode mode);

    void FillEdits(const QString& name, const QString& alias, const QString& user, const QString& pass);
    // Shows the dialog modally (through the modal seam) and returns its result.
    int Execute();

    QString OraClientTnsNameFile() const { return m_tnsFile; }

    QLineEdit* EDConnectionName() const;
    QLineEdit* EDAlias() const;
    QLineEdit* EDUserName() const;
    QLineEdit* EDPass() const;
    QPushButton* BOk() const;
    QPushButton* BitBtn2() const;
    QToolButton* SBTestCon() const;
    QToolButton* SBTnsNameDialog() const;

    // A name that comes back unchanged from the connections file: no blanks at its ends and no
    // line break (brackets come back as they are).
    static bool IsStorableConnectionName(const QString& name);
    // A line break would split the connection's section in qvx.ini.
    static bool HasLineBreak(const QString& text);

    void FormShow();
    void SetControls();
    void SBTestConClick();
    void SBTnsNameDialogClick();
    // The close query: false keeps the dialog open.
    bool FormCloseQuery(int result);

protected:
    void done(int r) override;
    void showEvent(QShowEvent* e) override;

private:
    void CopyEditsToConnection();

    std::unique_ptr<Ui::TConnectionDialog> m_ui;
    TORAConnection* FORAConnection = nullptr;
    TConnectDialogMode FDialogEditMode = dmNew;
    QString m_tnsFile;
    bool m_shownByExecute = false;
    // The connection's values when the dialog opened, given back on Cancel.
    struct Snapshot
    {
        QString name, alias, user, pass;
    } m_original;
};

extern TConnectionDialog* ConnectionDialog;
