#include "platform/Modal.h"

#include <QDialog>
#include <QLineEdit>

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
