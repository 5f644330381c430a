#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The include lines under root that point up or sideways: a folder uses only itself and the folders below it.
QStringList upwardIncludes(const QString& rootPath)
{
    const QHash<QString, QStringList> mayUse = {
        {QStringLiteral("platform"), {QStringLiteral("platform")}},
        {QStringLiteral("sandbox"), {QStringLiteral("sandbox"), QStringLiteral("platform")}},
        {QStringLiteral("core"), {QStringLiteral("core"), QStringLiteral("platform")}},
        {QStringLiteral("views"), {QStringLiteral("views"), QStringLiteral("core"), QStringLiteral("platform")}},
        {QStringLiteral("editors"),
         {QStringLiteral("editors"), QStringLiteral("views"), QStringLiteral("core"), QStringLiteral("platform")}},
        {QStringLiteral("mainwindow"),
         {QStringLiteral("mainwindow"), QStringLiteral("editors"), QStringLiteral("views"), QStringLiteral("core"),
          QStringLiteral("platform")}},
    };
    // the program registers the sandbox driver at start-up
    const QString programMain = QStringLiteral("mainwindow/main.cpp");
    const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""));
    const QDir root(QFileInfo(rootPath).canonicalFilePath());
    QStringList faults;
    for (auto folder = mayUse.cbegin(); folder != mayUse.cend(); ++folder) {
        QDirIterator it(root.filePath(folder.key()), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = root.relativeFilePath(path);
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) {
                faults.append(relative + QStringLiteral(": cannot be read"));
                continue;
            }
            const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
            for (int i = 0; i < lines.size(); ++i) {
                const QRegularExpressionMatch m = include.match(lines[i]);
                if (!m.hasMatch())
                    continue;
                // Beside the including file first, then from the source root, as the build searches.
                const QString name = m.captured(1);
                QFileInfo target(QFileInfo(path).absoluteDir().filePath(name));
                if (!target.exists())
                    target = QFileInfo(root.filePath(name));
                if (!target.exists())
                    continue; // generated forms and library headers
                const QString used = root.relativeFilePath(target.canonicalFilePath()).section(QLatin1Char('/'), 0, 0);
                if (folder.value().contains(used) || (relative == programMain && used == QLatin1String("sandbox")))
                    continue;
                faults.append(relative + QLatin1Char(':') + QString::number(i + 1) + QStringLiteral(": ") +
                              lines[i].trimmed());
            }
        }
    }
    return faults;
}

void writeFile(const QDir& root, const QString& relative, const QByteArray& text)
{
    const QString path = root.filePath(relative);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

// Every blocking prompt goes through the modal seam: no message box, file dialog or modal loop of
// its own anywhere else in the program's sources.
TEST(SourceRules, NothingModalOutsideTheSeam)
{
    const QRegularExpression forbidden(QStringLiteral("QMessageBox|QFileDialog|(\\.|->)exec\\s*\\(\\s*\\)"));
    const QStringList allowed = {QStringLiteral("platform/Modal.cpp"),
                                 // the application's own message loop
                                 QStringLiteral("mainwindow/QVXStartup.cpp")};
    int files = 0;
    for (const char* folder : {"platform", "core", "views", "mainwindow", "editors", "sandbox"}) {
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

TEST(SourceRules, IncludesPointDownTheLayers)
{
    ASSERT_TRUE(QFileInfo::exists(QStringLiteral(KALYX_SOURCE_DIR "/editors/QVXJobDialog.cpp")));
    EXPECT_EQ(upwardIncludes(QStringLiteral(KALYX_SOURCE_DIR)), QStringList());
}

// The rule itself, on a small tree: each case is one include line in one file.
TEST(SourceRules, UpwardIncludeIsFound)
{
    struct Case
    {
        const char* file;
        const char* line;
        bool fault;
    };
    const Case cases[] = {
        {"editors/Dialog.cpp", "#include \"mainwindow/Main.h\"", true},
        {"editors/Dialog.cpp", "#include \"../mainwindow/Main.h\"", true},
        {"editors/Dialog.cpp", "  #  include \"mainwindow/Main.h\"", true},
        {"views/View.cpp", "#include \"editors/Dialog.h\"", true},
        {"views/View.cpp", "#include \"mainwindow/Main.h\"", true},
        {"core/Core.cpp", "#include \"views/View.h\"", true},
        {"platform/db/Db.cpp", "#include \"core/Core.h\"", true},
        {"mainwindow/Main.cpp", "#include \"sandbox/Driver.h\"", true},
        {"editors/Dialog.cpp", "#include \"views/View.h\"", false},
        {"editors/Dialog.cpp", "#include \"Dialog.h\"", false},
        {"mainwindow/Main.cpp", "#include \"editors/Dialog.h\"", false},
        {"mainwindow/main.cpp", "#include \"sandbox/Driver.h\"", false},
        {"platform/db/Db.cpp", "#include \"../Base.h\"", false},
        {"editors/Dialog.cpp", "#include \"ui_Dialog.h\"", false},
        {"editors/Dialog.cpp", "// #include \"mainwindow/Main.h\"", false},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QDir root(dir.path());
        for (const char* header : {"mainwindow/Main.h", "editors/Dialog.h", "views/View.h", "core/Core.h",
                                   "platform/Base.h", "sandbox/Driver.h"})
            writeFile(root, QString::fromLatin1(header), "#pragma once\n");
        writeFile(root, QString::fromLatin1(c.file), QByteArray("#include <QString>\n") + c.line + "\n");
        const QStringList found = upwardIncludes(dir.path());
        const QString expected =
            QString::fromLatin1(c.file) + QStringLiteral(":2: ") + QString::fromLatin1(c.line).trimmed();
        EXPECT_EQ(found, c.fault ? QStringList{expected} : QStringList()) << c.file << " " << c.line;
    }
}
