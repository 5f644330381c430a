#include "TestEnvironment.h"

#include "platform/FileReplace.h"
#include "platform/Modal.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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

// The offscreen screens: the first is the platform's own default, which every test not asking for a
// screen runs on; beside it the screens users have, for the tests that look at windows on them.
static QByteArray writeScreens(const QString& folder)
{
    QJsonArray screens;
    screens.append(QJsonObject{{"name", ""}, {"x", 0}, {"y", 0}, {"width", 800}, {"height", 800}});
    int x = 800;
    for (const QSize size : kalyx::test::userScreens()) {
        screens.append(QJsonObject{{"name", QStringLiteral("%1x%2").arg(size.width()).arg(size.height())},
                                   {"x", x},
                                   {"y", 0},
                                   {"width", size.width()},
                                   {"height", size.height()}});
        x += size.width();
    }
    const QString path = folder + QStringLiteral("/screens.json");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(QJsonObject{{"screens", screens}}).toJson()) < 0)
        return "offscreen";
    return "offscreen:configfile=" + path.toLocal8Bit();
}

int main(int argc, char** argv)
{
    // As the program does: a file-size limit fails the write instead of ending the process.
    IgnoreFileSizeSignal();
    // A private home: settings, sandbox files and the log never touch the user's own.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/.cache")).toLocal8Bit());
    qputenv("TMPDIR", (home.path()).toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", writeScreens(home.path()));
    QApplication app(argc, argv);
    kalyx::test::setHomeDir(home.path());
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ModalListener);
    return RUN_ALL_TESTS();
}
