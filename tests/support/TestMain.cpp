#include "TestEnvironment.h"

#include "platform/FileReplace.h"
#include "platform/Modal.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Every test runs with a scripted modal service: a prompt nobody scripted fails the test at once.
class ModalListener : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override
    {
        ModalService::beginScript([](const ModalRequest& r) {
            ADD_FAILURE() << "Unscripted modal prompt: caption \"" << r.caption.toStdString() << "\", text \""
                          << r.text.toStdString() << "\"";
        });
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        if (ModalService::pendingAnswers() > 0)
            ADD_FAILURE() << ModalService::pendingAnswers() << " scripted answer(s) were never asked for";
        ModalService::endScript();
    }
};
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program does: a file-size limit fails the write instead of ending the process.
    IgnoreFileSizeSignal();
    // A private home: settings, sandbox files and the log never touch the user's own.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/.cache")).toLocal8Bit());
    qputenv("TMPDIR", (home.path()).toLocal8Bit());
    QApplication app(argc, argv);
    kalyx::test::setHomeDir(home.path());
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ModalListener);
    return RUN_ALL_TESTS();
}
