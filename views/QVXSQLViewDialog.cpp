#include "QVXSQLViewDialog.h"

#include "ui_QVXSQLViewDialog.h"

#include "platform/widgets/EnterKey.h"
#include "platform/widgets/ScreenFit.h"
#include "platform/widgets/SynMemo.h"

#include <QScrollBar>
#include <QShowEvent>
#include <QTextBlock>

#include <algorithm>
#include <cmath>

namespace {
// The window's width as designed; a narrower script does not make it smaller.
constexpr int kDesignWidth = 635;
} // namespace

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
    if (!event->spontaneous()) {
        FitToScript();
        ScreenFit::CentreOn(this, ScreenFit::Opener(this));
    }
}

void TFormSQLView::FitToScript()
{
    TSynMemo* memo = m_ui->SynMemoSQL;
    const QFontMetricsF fm(memo->font());
    qreal longest = 0;
    for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next())
        longest = std::max(longest, fm.horizontalAdvance(b.text()));
    // What the window has beside the text: the memo's gutter and frame, the dialog's margins, and a
    // vertical scroll bar whether or not this script needs one.
    const int beside = width() - memo->viewport()->width() +
                       (memo->verticalScrollBar()->isVisible() ? 0 : memo->verticalScrollBar()->sizeHint().width());
    const int need = int(std::ceil(longest + 2 * memo->document()->documentMargin())) + beside + 1;
    const int most = ScreenFit::AvailableArea(this).width() * 9 / 10;
    resize(std::max(kDesignWidth, std::min(need, most)), height());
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
