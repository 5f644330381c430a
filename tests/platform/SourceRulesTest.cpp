#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

// Every blocking prompt goes through the modal seam: no message box, file dialog or modal loop of
// its own anywhere else in the program's sources.
TEST(SourceRules, NothingModalOutsideTheSeam)
{
    const QRegularExpression forbidden(QStringLiteral("QMessageBox|QFileDialog|(\\.|->)exec\\s*\\(\\s*\\)"));
    const QStringList allowed = {QStringLiteral("platform/Modal.cpp"),
                                 // the application's own message loop
                                 QStringLiteral("mainwindow/QVXStartup.cpp")};
    int files = 0;
    for (const char* folder : {"platform", "core", "mainwindow", "editors", "sandbox"}) {
        QDirIterator it(QStringLiteral(KALYX_SOURCE_DIR "/") + QString::fromLatin1(folder), {"*.cpp", "*.h"},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = path.mid(QStringLiteral(KALYX_SOURCE_DIR "/").size());
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
            ++files;
            const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
            for (int i = 0; i < lines.size(); ++i) {
                const QString code = lines[i].section(QStringLiteral("//"), 0, 0);
                if (!forbidden.match(code).hasMatch())
                    continue;
                if (allowed.contains(relative) && (relative != QLatin1String("mainwindow/QVXStartup.cpp") ||
                                                   code.contains(QLatin1String("app.exec"))))
                    continue;
                ADD_FAILURE() << relative.toStdString() << ":" << i + 1 << ": " << lines[i].trimmed().toStdString();
            }
        }
    }
    EXPECT_GT(files, 20);
}
