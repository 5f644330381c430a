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
    // A chart may hold thousands of job boxes, of which a few are on screen: such a box makes its
    // controls only when it comes into view or they are asked for, and holds its values until then.
    enum class Controls
    {
        Now,
        WhenNeeded
    };
    explicit TFRSchedObj(QWidget* parent = nullptr, Controls controls = Controls::Now);
    ~TFRSchedObj() override;

    TqvxType ObjectType() const { return FObjectType; }
    void Arrange(const QString& ObjectName, const QString& ObjDesc, TqvxType ObjectType, const QString& OwnerName);

    // The box's controls, made first when the box has none yet.
    Ui::TFRSchedObj* ui();
    bool HasControls() const { return m_ui != nullptr; }

    // The colour of the description: grey for comments, red for a failed read.
    void SetDescriptionColor(const QColor& colour);
    static const QColor kDescriptionGrey;
    static const QColor kDescriptionRed;

    // The links' handlers; a click on a link runs them under the house guard.
    void LBDependClick();
    void LBGoToDetailClick();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void MakeControls();
    void ShowArranged();

    std::unique_ptr<Ui::TFRSchedObj> m_ui;
    TqvxType FObjectType = qvxOther;
    // What Arrange was given, kept for the controls while there are none.
    QString m_objectName, m_description, m_ownerName;
};
