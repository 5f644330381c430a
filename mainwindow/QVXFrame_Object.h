#pragma once

#include "core/QVXConst.h"

#include <QColor>
#include <QFrame>

#include <memory>

class QLabel;

namespace Ui {
class TFRSchedObj;
}

// One object box of the dependency chart: the object's kind, name, owner and comments, and two
// links, "Show Dependencies" (redraws the chart for the object) and "Go To Detail" (selects it in
// the main window's tree).
class TFRSchedObj : public QFrame
{
    Q_OBJECT
public:
    explicit TFRSchedObj(QWidget* parent = nullptr);
    ~TFRSchedObj() override;

    TqvxType ObjectType() const { return FObjectType; }
    void Arrange(const QString& ObjectName, const QString& ObjDesc, TqvxType ObjectType, const QString& OwnerName);

    Ui::TFRSchedObj* ui() const { return m_ui.get(); }

    // The colour of the description: grey for comments, red for a failed read.
    void SetDescriptionColor(const QColor& colour);
    static const QColor kDescriptionGrey;
    static const QColor kDescriptionRed;

    // The links' handlers; a click on a link runs them under the house guard.
    void LBDependClick();
    void LBGoToDetailClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::TFRSchedObj> m_ui;
    TqvxType FObjectType = qvxOther;
};
