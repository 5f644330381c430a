// Started by the tests with an environment of their choosing (the library path is read by the
// system loader only when a process starts): prints the tnsnames.ora that the connection dialog
// finds and whether its "from TNSNames.ora" button is enabled.
#include "core/QVXConnDialog.h"
#include "core/ZVK_Ora_Support.h"

#include <QApplication>
#include <QTextStream>
#include <QToolButton>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TConnectionDialog dialog;
    dialog.SetDialogEditMode(dmNew);
    dialog.FormShow();
    QTextStream out(stdout);
    out << "tnsnames=" << FindTnsNamesFile() << '\n';
    out << "dialog=" << dialog.OraClientTnsNameFile() << '\n';
    out << "button=" << (dialog.SBTnsNameDialog()->isEnabled() ? "enabled" : "disabled") << '\n';
    return 0;
}
