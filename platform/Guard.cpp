#include "Guard.h"

#include "Exception.h"
#include "Modal.h"

#include <QApplication>

void RunGuarded(const std::function<void()>& body)
{
    try {
        body();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ModalService::messageBox(nullptr, ExceptionMessage(&e), QApplication::applicationName(), MsgIcon::Error, mbOK);
    } catch (...) {
        ModalService::messageBox(nullptr, QStringLiteral("Unknown error"), QApplication::applicationName(),
                                 MsgIcon::Error, mbOK);
    }
}
