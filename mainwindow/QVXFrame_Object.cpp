#include "QVXFrame_Object.h"

#include "ui_QVXFrame_Object.h"

#include "QVXDependenciDialog.h"
#include "QVXMainForm.h"
#include "TreeImages.h"

#include "platform/Guard.h"
#include "platform/Modal.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>

TFRSchedObj::TFRSchedObj(QWidget* parent) : QFrame(parent), m_ui(std::make_unique<Ui::TFRSchedObj>())
{
    m_ui->setupUi(this);
    const QVector<QIcon> images = CreateTreeImages();
    m_ui->IMJob->setPixmap(images[15].pixmap(24, 24));
    m_ui->IMSched->setPixmap(images[9].pixmap(24, 24));
    m_ui->IMProgram->setPixmap(images[11].pixmap(24, 20));
    // Border and separators draw their outline only; they carry no caption.
    m_ui->Shape1->SetbyUser(true);
    for (MultiShape* s : {m_ui->Shape2, m_ui->Shape3})
        s->SetbyUser(true);
    // Captions as wide as their text at the font in use; a value or link follows its caption.
    for (QLabel* l : {m_ui->LBType, m_ui->Label1, m_ui->LBComm, m_ui->LBDepend, m_ui->LBGoToDetail})
        l->resize(std::max(l->width(), l->sizeHint().width()), std::max(l->height(), l->sizeHint().height()));
    const int ownerLeft = m_ui->Label1->geometry().right() + 3;
    m_ui->LBOwner->setGeometry(ownerLeft, m_ui->LBOwner->y(), width() - 5 - ownerLeft, m_ui->Label1->height());
    m_ui->LBGoToDetail->move(m_ui->LBDepend->geometry().right() + 11, m_ui->LBDepend->y());
    m_ui->LBDepend->installEventFilter(this);
    m_ui->LBGoToDetail->installEventFilter(this);
}

TFRSchedObj::~TFRSchedObj() = default;

bool TFRSchedObj::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == m_ui->LBDepend) {
            RunGuarded([this] { LBDependClick(); });
            return true;
        }
        if (watched == m_ui->LBGoToDetail) {
            RunGuarded([this] { LBGoToDetailClick(); });
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void TFRSchedObj::Arrange(const QString& ObjectName, const QString& ObjDesc, TqvxType ObjectType,
                          const QString& OwnerName)
{
    FObjectType = ObjectType;
    for (QLabel* picture : {m_ui->IMJob, m_ui->IMSched, m_ui->IMProgram})
        picture->hide();
    m_ui->LBDesc->setText(ObjDesc);
    QLabel* shown = nullptr;
    switch (ObjectType) {
    case qvxJob:
        shown = m_ui->IMJob;
        m_ui->LBType->setText(QStringLiteral("Job"));
        break;
    case qvxSchedule:
        shown = m_ui->IMSched;
        m_ui->LBType->setText(QStringLiteral("Schedule"));
        break;
    case qvxProgram:
        shown = m_ui->IMProgram;
        m_ui->LBType->setText(QStringLiteral("Program"));
        break;
    case qvxOther:
        break;
    }
    m_ui->LBObjectName->setText(ObjectName);
    m_ui->LBOwner->setText(OwnerName);
    if (shown) {
        shown->show();
        // Centred; a half pixel goes to the even side.
        const int left = int(std::nearbyint(width() / 2.0 - shown->width() / 2.0));
        shown->move(left, 16);
    }
}

void TFRSchedObj::LBDependClick()
{
    if (DialogSchedDepend)
        DialogSchedDepend->DrawSchema(DialogSchedDepend->FSqlConn, FObjectType, m_ui->LBObjectName->text(),
                                      m_ui->LBOwner->text());
}

void TFRSchedObj::LBGoToDetailClick()
{
    const QString name = m_ui->LBObjectName->text(), owner = m_ui->LBOwner->text();
    if (QVXFormMain && QVXFormMain->ShowObjectDetail(FObjectType, name, owner)) {
        if (DialogSchedDepend)
            DialogSchedDepend->reject();
        return;
    }
    ModalService::messageBox(window(),
                             QStringLiteral("Can't find object %1 owned by %2.").arg(name, owner) +
                                 QStringLiteral("\r\n") + QStringLiteral(" Is schema %1 conenected?").arg(owner),
                             QStringLiteral("Object not found"), MsgIcon::Information, mbOK);
}
