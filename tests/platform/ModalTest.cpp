#include "platform/Modal.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

TEST(Modal, ScriptedAnswersAreReturnedInOrderAndEveryPromptIsRecorded)
{
    ModalService::pushAnswer(ModalAnswer{mrNo});
    ModalAnswer withBox;
    withBox.result = mrYes;
    withBox.checked = true;
    ModalService::pushAnswer(withBox);

    EXPECT_EQ(ModalService::messageBox(nullptr, QStringLiteral("Drop it?"), QStringLiteral("Confirm"),
                                       MsgIcon::Question, mbYes | mbNo | mbCancel),
              mrNo);
    bool checked = false;
    EXPECT_EQ(ModalService::confirmWithCheckBox(nullptr, QStringLiteral("Run?"), QStringLiteral("Confirm"),
                                                QStringLiteral("use current session"), &checked),
              mrYes);
    EXPECT_TRUE(checked);

    const auto& asked = ModalService::asked();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].kind, ModalRequest::MessageBox);
    EXPECT_EQ(asked[0].text, QStringLiteral("Drop it?"));
    EXPECT_EQ(asked[0].buttons, mbYes | mbNo | mbCancel);
    EXPECT_EQ(asked[1].checkCaption, QStringLiteral("use current session"));
}

TEST(Modal, ADialogActionRunsOnTheDialogAndItsResultCanBeTheAnswer)
{
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("SomeDialog"));
    auto* edit = new QLineEdit(&dialog);
    ModalAnswer a;
    a.action = [edit](QDialog* d) {
        edit->setText(QStringLiteral("typed"));
        d->accept();
    };
    a.useDialogResult = true;
    ModalService::pushAnswer(a);
    EXPECT_EQ(ModalService::execDialog(&dialog, QStringLiteral("summary")), QDialog::Accepted);
    EXPECT_EQ(edit->text(), QStringLiteral("typed"));
    EXPECT_EQ(ModalService::asked().last().dialogName, QStringLiteral("SomeDialog"));
    EXPECT_EQ(ModalService::asked().last().text, QStringLiteral("summary"));
}

TEST(Modal, AnUnscriptedPromptIsReportedAndAnsweredWithCancel)
{
    QVector<ModalRequest> unscripted;
    ModalService::beginScript([&](const ModalRequest& r) { unscripted.append(r); });
    EXPECT_EQ(ModalService::messageBox(nullptr, QStringLiteral("Sure?"), QStringLiteral("C"), MsgIcon::Question,
                                       mbYes | mbNo),
              mrCancel);
    ASSERT_EQ(unscripted.size(), 1);
    EXPECT_EQ(unscripted[0].text, QStringLiteral("Sure?"));
}

// The real confirmation box, once per way of dismissing it: with its check box ticked, Esc and the
// window's close button both answer Cancel and report the box unticked (Qt alone would answer No
// and keep the tick). A safety timer ends a box that would not close.
TEST(Modal, ARealConfirmationDismissedAnswersCancelWithTheBoxUnticked)
{
    struct Case
    {
        const char* label;
        std::function<void(QMessageBox*)> dismiss;
    };
    const std::vector<Case> cases = {
        {"Esc", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }},
        {"close button", [](QMessageBox* box) { box->close(); }},
    };
    ModalService::endScript();
    for (const Case& c : cases) {
        bool found = false;
        QTimer::singleShot(50, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->checkBox())
                return;
            found = true;
            box->checkBox()->setChecked(true);
            c.dismiss(box);
        });
        bool rescued = false;
        QTimer safety;
        safety.setSingleShot(true);
        QObject::connect(&safety, &QTimer::timeout, [&] {
            rescued = true;
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->done(QMessageBox::Yes);
        });
        safety.start(5000);
        bool checked = true;
        const int result = ModalService::confirmWithCheckBox(nullptr, QStringLiteral("Are You sure to run job \"J1\"?"),
                                                             QStringLiteral("Run Job"),
                                                             QStringLiteral("Use Current Session"), &checked);
        safety.stop();
        EXPECT_TRUE(found) << c.label;
        EXPECT_FALSE(rescued) << c.label;
        EXPECT_EQ(result, mrCancel) << c.label;
        EXPECT_FALSE(checked) << c.label;
    }
}
