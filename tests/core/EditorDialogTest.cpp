#include "core/EditorDialog.h"
#include "core/CoreHost.h"
#include "platform/Exception.h"
#include "platform/Modal.h"

#include <QMainWindow>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {
class SampleDialog : public TEditorDialog
{
public:
    enum class Save
    {
        Succeeds,
        Fails,
        Raises
    };

    SampleDialog()
        : ok(new QPushButton(QStringLiteral("OK"), this)), cancel(new QPushButton(QStringLiteral("Cancel"), this))
    {
        setObjectName(QStringLiteral("SampleDialog"));
        resize(300, 200);
        SetDialogButtons(ok, cancel);
    }

    QPushButton* ok;
    QPushButton* cancel;
    Save save = Save::Succeeds;
    int saves = 0;
    int cancels = 0;
    int shows = 0;

protected:
    void FormShow() override { ++shows; }
    void OkClick() override
    {
        ++saves;
        if (save == Save::Raises)
            throw Exception(QStringLiteral("ORA-27477: \"SCOTT.J\" already exists"));
        if (save == Save::Fails)
            AllowCloseWindow = false;
    }
    void CancelClick() override { ++cancels; }
};

void answerWith(std::function<void(QDialog*)> action)
{
    ModalAnswer a;
    a.action = std::move(action);
    a.useDialogResult = true;
    ModalService::pushAnswer(a);
}

class FakeMainWindow : public QMainWindow, public IMainWindowHost
{
public:
    void OnDBConnected(TORAConnection*) override {}
    void OnDBDisconnected(TORAConnection*) override {}
    bool ConnNameExists(const QString&) override { return false; }
    TSQLConnection* GetActualSQLConnection() override { return nullptr; }
};
} // namespace

TEST(EditorDialog, OkGivesTheOkResultOnlyAfterACompletedSave)
{
    const struct
    {
        SampleDialog::Save save;
        int result;
    } cases[] = {
        {SampleDialog::Save::Succeeds, mrOk},
        {SampleDialog::Save::Fails, mrCancel},
        {SampleDialog::Save::Raises, mrCancel},
    };
    for (const auto& c : cases) {
        SampleDialog dialog;
        dialog.save = c.save;
        bool openAfterOk = false;
        answerWith([&](QDialog* d) {
            d->show();
            QTest::mouseClick(dialog.ok, Qt::LeftButton);
            openAfterOk = d->isVisible();
            if (openAfterOk)
                QTest::mouseClick(dialog.cancel, Qt::LeftButton);
        });
        if (c.save == SampleDialog::Save::Raises)
            ModalService::pushAnswer(ModalAnswer()); // OK to the error box of the failed save
        EXPECT_EQ(dialog.Execute(), c.result);
        EXPECT_EQ(dialog.saves, 1);
        EXPECT_EQ(openAfterOk, c.result != mrOk);
        EXPECT_FALSE(dialog.isVisible());
    }
    const auto& asked = ModalService::asked();
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_TRUE(std::any_of(asked.begin(), asked.end(), [](const ModalRequest& r) {
        return r.kind == ModalRequest::MessageBox && r.text.startsWith(QStringLiteral("ORA-27477"));
    }));
}

TEST(EditorDialog, AfterAFailedSaveTheCloseButtonAndOkFromCodeAreRefusedButEscCancels)
{
    SampleDialog dialog;
    dialog.save = SampleDialog::Save::Fails;
    bool openAfterClose = false;
    bool openAfterDone = false;
    answerWith([&](QDialog* d) {
        d->show();
        QTest::mouseClick(dialog.ok, Qt::LeftButton);
        d->close();
        openAfterClose = d->isVisible();
        d->accept();
        openAfterDone = d->isVisible();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.Execute(), mrCancel);
    EXPECT_TRUE(openAfterClose);
    EXPECT_TRUE(openAfterDone);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.cancels, 1) << "Esc runs the Cancel handler";
}

TEST(EditorDialog, TheCloseButtonOfAnUntouchedDialogRunsCancel)
{
    SampleDialog dialog;
    answerWith([](QDialog* d) {
        d->show();
        d->close();
    });
    EXPECT_EQ(dialog.Execute(), mrCancel);
    EXPECT_EQ(dialog.cancels, 1);
    EXPECT_EQ(dialog.saves, 0);
}

TEST(EditorDialog, EachOpeningStartsClosableAndAnOkWithoutSaveIsNoOkResult)
{
    SampleDialog dialog;
    dialog.AllowCloseWindow = false;
    ModalService::pushAnswer(ModalAnswer()); // answers OK
    EXPECT_EQ(dialog.Execute(), mrCancel);
    EXPECT_TRUE(dialog.AllowCloseWindow);
    EXPECT_EQ(dialog.shows, 1);

    // A save of an earlier opening does not count for the next one.
    answerWith([&](QDialog* d) { QTest::mouseClick(dialog.ok, Qt::LeftButton); });
    EXPECT_EQ(dialog.Execute(), mrOk);
    answerWith([](QDialog* d) {});
    EXPECT_EQ(dialog.Execute(), mrCancel);
    EXPECT_EQ(ModalService::asked().last().dialogName, QStringLiteral("SampleDialog"));
}

TEST(EditorDialog, ADialogWithoutParentCentresOnTheRegisteredMainWindow)
{
    IMainWindowHost* const previous = CoreHost::MainWindow();
    FakeMainWindow main;
    main.setGeometry(140, 90, 900, 700);
    CoreHost::SetMainWindow(&main);

    SampleDialog dialog;
    QPoint centre;
    answerWith([&](QDialog* d) { centre = d->geometry().center(); });
    dialog.Execute();
    CoreHost::SetMainWindow(previous);

    EXPECT_LE((centre - main.frameGeometry().center()).manhattanLength(), 1);
}
