#include "QVXFrame_Object.h"

#include "ui_QVXFrame_Object.h"

#include "QVXDependenciDialog.h"
#include "QVXMainForm.h"
#include "TreeImages.h"
#include "mtShape.h"

#include "platform/Guard.h"
#include "platform/Modal.h"

#include <QHash>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace {

// What a caption needs at its font, worked out once per text and font: a chart holds thousands of
// boxes with the same captions.
QSize captionSize(const QLabel* l)
{
    static QHash<QString, QSize> sizes;
    const QString key = l->font().key() + QLatin1Char('\n') + l->text();
    auto it = sizes.constFind(key);
    if (it == sizes.constEnd())
        it = sizes.insert(key, l->sizeHint());
    return *it;
}

void setColour(QWidget* w, QPalette::ColorRole role, const QColor& colour)
{
    QPalette p = w->palette();
    p.setColor(role, colour);
    w->setPalette(p);
}

} // namespace

const QColor TFRSchedObj::kDescriptionGrey(0x80, 0x80, 0x80);
const QColor TFRSchedObj::kDescriptionRed(0xff, 0x00, 0x00);

TFRSchedObj::TFRSchedObj(QWidget* parent, Controls controls) : QFrame(parent)
{
    // Until its controls are made, the box is the white page they sit on.
    setAutoFillBackground(true);
    setColour(this, QPalette::Window, Qt::white);
    if (controls == Controls::Now)
        MakeControls();
}

TFRSchedObj::~TFRSchedObj() = default;

Ui::TFRSchedObj* TFRSchedObj::ui()
{
    if (!m_ui)
        MakeControls();
    return m_ui.get();
}

void TFRSchedObj::MakeControls()
{
    m_ui = std::make_unique<Ui::TFRSchedObj>();
    m_ui->setupUi(this);
    // Every box shows the same pictures: made once, never per box.
    const ObjectBoxPictures& pictures = SharedObjectBoxPictures();
    m_ui->IMJob->setPixmap(pictures.job);
    m_ui->IMSched->setPixmap(pictures.schedule);
    m_ui->IMProgram->setPixmap(pictures.program);
    // Colours by palette, not style sheets: under a style sheet each control of every box would be
    // polished through the sheet's rules and keep caches of its own.
    setColour(m_ui->LBObjectName, QPalette::WindowText, Qt::black);
    setColour(m_ui->LBObjectName, QPalette::Window, QColor(0xd3, 0xd3, 0xd3));
    SetDescriptionColor(kDescriptionGrey);
    for (QLabel* link : {m_ui->LBDepend, m_ui->LBGoToDetail})
        setColour(link, QPalette::WindowText, QColor(0x00, 0x00, 0xff));
    // Border and separators draw their outline only; they carry no caption.
    m_ui->Shape1->SetbyUser(true);
    for (MultiShape* s : {m_ui->Shape2, m_ui->Shape3})
        s->SetbyUser(true);
    // Captions as wide as their text at the font in use; a value or link follows its caption.
    for (QLabel* l : {m_ui->LBType, m_ui->Label1, m_ui->LBComm, m_ui->LBDepend, m_ui->LBGoToDetail}) {
        const QSize need = captionSize(l);
        l->resize(std::max(l->width(), need.width()), std::max(l->height(), need.height()));
    }
    const int ownerLeft = m_ui->Label1->geometry().right() + 3;
    m_ui->LBOwner->setGeometry(ownerLeft, m_ui->LBOwner->y(), width() - 5 - ownerLeft, m_ui->Label1->height());
    m_ui->LBGoToDetail->move(m_ui->LBDepend->geometry().right() + 11, m_ui->LBDepend->y());
    m_ui->LBDepend->installEventFilter(this);
    m_ui->LBGoToDetail->installEventFilter(this);
    if (FObjectType != qvxOther)
        ShowArranged();
    // Controls made while the box is on screen are shown as the form would have shown them.
    if (isVisible())
        for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!w->testAttribute(Qt::WA_WState_ExplicitShowHide))
                w->show();
}

void TFRSchedObj::SetDescriptionColor(const QColor& colour)
{
    setColour(ui()->LBDesc, QPalette::WindowText, colour);
}

void TFRSchedObj::paintEvent(QPaintEvent* event)
{
    // The chart makes the controls of the boxes it scrolls into view; a box painted before that gets
    // them at once, and they paint with the next update.
    if (!m_ui)
        QMetaObject::invokeMethod(
            this, [this] { ui(); }, Qt::QueuedConnection);
    QFrame::paintEvent(event);
}

bool TFRSchedObj::event(QEvent* event)
{
    if (IsNeedlessRepaintRequest(this, event))
        return true;
    return QFrame::event(event);
}

bool TFRSchedObj::eventFilter(QObject* watched, QEvent* event)
{
    if (m_ui && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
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
    m_objectName = ObjectName;
    m_description = ObjDesc;
    m_ownerName = OwnerName;
    if (m_ui)
        ShowArranged();
}

void TFRSchedObj::ShowArranged()
{
    for (QLabel* picture : {m_ui->IMJob, m_ui->IMSched, m_ui->IMProgram})
        picture->hide();
    m_ui->LBDesc->setText(m_description);
    QLabel* shown = nullptr;
    switch (FObjectType) {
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
    m_ui->LBObjectName->setText(m_objectName);
    m_ui->LBOwner->setText(m_ownerName);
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
        DialogSchedDepend->DrawSchema(DialogSchedDepend->FSqlConn, FObjectType, ui()->LBObjectName->text(),
                                      ui()->LBOwner->text());
}

void TFRSchedObj::LBGoToDetailClick()
{
    const QString name = ui()->LBObjectName->text(), owner = ui()->LBOwner->text();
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
