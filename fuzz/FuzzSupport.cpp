#include "FuzzSupport.h"

#include "platform/Modal.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace fuzz {

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv); // lives until the process ends
}

void answerPromptsAllowingOnly(const char* dialogName)
{
    static const QString allowed = QString::fromLatin1(dialogName);
    ModalService::beginScript([](const ModalRequest& r) {
        if (r.kind != ModalRequest::Dialog || r.dialogName != allowed)
            fail("unexpected prompt", r.caption + QLatin1String(" / ") + r.text);
    });
}

QString inputFile(const QByteArray& data, const char* suffix)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QLatin1String("input") + QLatin1String(suffix));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        fail("cannot write the input file", path);
    return path;
}

void fail(const char* what, const QString& detail)
{
    std::fprintf(stderr, "fuzz check failed: %s: %s\n", what, detail.toUtf8().constData());
    std::abort();
}

} // namespace fuzz
