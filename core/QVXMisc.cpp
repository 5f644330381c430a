#include "QVXMisc.h"

#include "platform/PrivateFolder.h"

#include "platform/Exception.h"
#include "platform/Modal.h"
#include "platform/db/SQLConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QListWidget>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString withSeparator(const QString& folder)
{
    QString f = QDir::toNativeSeparators(folder);
    if (!f.endsWith(QDir::separator()))
        f += QDir::separator();
    return f;
}

bool isBlankOrControl(QChar c)
{
    return c.unicode() <= 32;
}

QString trimControl(const QString& s)
{
    int b = 0, e = int(s.size());
    while (b < e && isBlankOrControl(s.at(b)))
        ++b;
    while (e > b && isBlankOrControl(s.at(e - 1)))
        --e;
    return s.mid(b, e - b);
}
} // namespace

QString GetSpecialFolder()
{
    return withSeparator(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

QString GetIniFileName()
{
    return GetSpecialFolder() + QStringLiteral("Kalyx") + QDir::separator() + QStringLiteral("qvx.ini");
}

QString GetSettingsFileName()
{
    return GetSpecialFolder() + QStringLiteral("Kalyx") + QDir::separator() + QStringLiteral("settings.ini");
}

QString GetHelpDir()
{
    return withSeparator(QCoreApplication::applicationDirPath()) + QStringLiteral("help") + QDir::separator();
}

QString GetTempDir()
{
    return withSeparator(QDir::tempPath());
}

QString GetLogFileName()
{
    return withSeparator(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)) +
           QStringLiteral("Kalyx") + QDir::separator() + QStringLiteral("qvx.log");
}

bool ForceSettingsFolder()
{
    return MakePrivateFolder(QFileInfo(GetIniFileName()).absolutePath());
}

void AppendLineToFile(const QString& line, const QString& fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1) {
        ::close(fd);
        return;
    }
    const QByteArray data = (line + QStringLiteral("\r\n")).toUtf8();
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n <= 0)
            break;
        done += n;
    }
    ::close(fd);
}

void LogException(const QString& codePos, const std::exception* e, const QString& desc)
{
    const QString line =
        QStringLiteral("[%1] Except: %2 CodePos: %3 ErrDesc: %4")
            .arg(DateTimeText(kalyx::toDateTime(QDateTime::currentDateTime())), ExceptionMessage(e), codePos, desc);
    const QString file = GetLogFileName();
    MakePrivateFolder(QFileInfo(file).absolutePath());
    AppendLineToFile(line, file);
}

void IgnoreException(const QString&, const std::exception*, const QString&) {}

QString FormatDuration(TDateTime span)
{
    // A damaged stored span is no length of time; it must not overflow the count of seconds.
    if (!std::isfinite(span) || std::fabs(span) > kalyx::kLongestSpanDays)
        span = 0;
    const qint64 total = qint64(std::nearbyint(span / (1.0 / 86400.0)));
    const qint64 days = total / 86400;
    const qint64 rest = total % 86400;
    const qint64 hours = rest / 3600;
    const qint64 minutes = (rest % 3600) / 60;
    const qint64 seconds = (rest % 3600) % 60;
    return QStringLiteral("%1 days, %2 hours, %3 min. and %4 sec.").arg(days).arg(hours).arg(minutes).arg(seconds);
}

std::optional<int> ArgumentPosition(const DbValue& value)
{
    double number = 0;
    switch (value.kind) {
    case DbValue::Integer:
        number = double(value.integer);
        break;
    case DbValue::Float:
        number = value.number;
        break;
    case DbValue::Text: {
        bool ok = false;
        number = value.text().trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
        break;
    }
    default:
        return std::nullopt;
    }
    // Compared as a double first: nothing out of range is ever converted.
    if (!(number >= 1 && number <= kMaxArguments) || number != std::trunc(number))
        return std::nullopt;
    return int(number);
}

int BoundedArgumentCount(qint64 count)
{
    return int(std::clamp<qint64>(count, 0, kMaxArguments));
}

int BoundedArgumentCount(const DbValue& count)
{
    double number = 0;
    switch (count.kind) {
    case DbValue::Integer:
        return BoundedArgumentCount(count.integer);
    case DbValue::Float:
        number = count.number;
        break;
    case DbValue::Text:
        number = count.text().trimmed().toDouble();
        break;
    default:
        return 0;
    }
    // nan is no count; a double is bounded before it becomes an integer.
    return std::isnan(number) ? 0 : int(std::clamp<double>(number, 0, kMaxArguments));
}

int GetDelimitedItem(const QString& text, int itemNumber, QString& itemText, QChar delimiter)
{
    QStringList items;
    const int n = int(text.size());
    int i = 0;
    auto skipBlanks = [&] {
        while (i < n && text.at(i).unicode() >= 1 && text.at(i).unicode() <= 32)
            ++i;
    };
    skipBlanks();
    while (i < n) {
        QString item;
        if (text.at(i) == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text.at(i) == QLatin1Char('"')) {
                    if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text.at(i++);
            }
        } else {
            while (i < n && text.at(i) != delimiter && !(text.at(i).unicode() >= 1 && text.at(i).unicode() <= 32))
                item += text.at(i++);
        }
        items.append(item);
        skipBlanks();
        if (i < n && text.at(i) == delimiter) {
            if (i + 1 >= n)
                items.append(QString()); // a delimiter at the very end adds one empty item
            ++i;
            skipBlanks();
        }
    }
    itemText = itemNumber >= 1 && itemNumber <= items.size() ? items.at(itemNumber - 1) : QString();
    return int(items.size());
}

QString GetConnectionUserName(const TSQLConnection* connection)
{
    if (!connection)
        return QString();
    return connection->Params.Values(QStringLiteral("user_name")).toUpper();
}

bool IsNumber(const QString& text)
{
    const int n = int(text.size());
    int i = 0;
    while (i < n && text.at(i) == QLatin1Char(' '))
        ++i;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    int digits = 0;
    while (i < n && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9')) {
        ++i;
        ++digits;
    }
    if (i < n && text.at(i) == QLatin1Char('.')) {
        ++i;
        while (i < n && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9')) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < n && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        ++i;
        if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
            ++i;
        int exp = 0;
        while (i < n && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9')) {
            ++i;
            ++exp;
        }
        if (exp == 0)
            return false;
    }
    return i == n;
}

QString OraDateLiteral(int kind, TDateTime value)
{
    const kalyx::DateTimeParts p = kalyx::decodeDateTime(value);
    const char* fn = kind == 0 ? "TO_DATE" : "TO_TIMESTAMP";
    return QString::asprintf("%s('%2.2d.%2.2d.%d %2.2d:%2.2d:%2.2d', 'dd.mm.YYYY, HH24:MI:SS' )", fn, p.day, p.month,
                             p.year, p.hour, p.minute, p.second);
}

QString DateTimeText(TDateTime value)
{
    return kalyx::dateTimeToText(value);
}

QString DateToSQL(TDateTime value)
{
    const double r = std::nearbyint(value);
    if (r == 0.0)
        return QStringLiteral("null");
    if (r == 1.0)
        return QStringLiteral("SYSTIMESTAMP");
    return OraDateLiteral(1, value);
}

int CountChecked(const QListWidget* checkList)
{
    int n = 0;
    for (int i = 0; i < checkList->count(); ++i)
        if (checkList->item(i)->checkState() == Qt::Checked)
            ++n;
    return n;
}

bool IsValidObjectName(const QString& name, bool allowBlanks)
{
    if (name.size() < 1 || name.size() > 30)
        return false;
    if (trimControl(name) != name)
        return false;
    if (!allowBlanks && name.contains(QLatin1Char(' ')))
        return false;
    return true;
}

QString DoubleQuoteName(const QString& name)
{
    if (name.size() < 2)
        return name;
    QString r = name;
    if (!r.startsWith(QLatin1Char('"')))
        r.prepend(QLatin1Char('"'));
    if (!r.endsWith(QLatin1Char('"')))
        r.append(QLatin1Char('"'));
    return r;
}

QString QuotedQualifiedName(const QString& owner, const QString& objectName)
{
    const QString q = QStringLiteral("\"");
    if (!objectName.contains(QLatin1Char('.')))
        return q + owner + QStringLiteral("\".\"") + objectName + q;
    QString bare = objectName;
    bare.remove(QLatin1Char('"'));
    const int dot = int(bare.indexOf(QLatin1Char('.')));
    return q + bare.left(dot) + QStringLiteral("\".\"") + bare.mid(dot + 1) + q;
}

QString EscapeQuotes(const QString& text)
{
    QString r = text;
    r.replace(QLatin1Char('\''), QLatin1String("''"));
    return r;
}

int ConfirmWithCheckBox(const QString& message, const QString& caption, const QString& checkCaption, bool& checkState,
                        QWidget* parent)
{
    bool checked = false;
    const int r = ModalService::confirmWithCheckBox(parent, message, caption, checkCaption, &checked);
    checkState = checked;
    return r;
}

void DelayWithMessages(int milliseconds)
{
    // A monotonic timer: the program's clock may be frozen by tests.
    QElapsedTimer t;
    t.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    } while (t.elapsed() <= milliseconds);
}

TORAConnection* ConnectionFromSQLConnection(const TSQLConnection* connection)
{
    if (!connection)
        return nullptr;
    return static_cast<TORAConnection*>(connection->Tag);
}

QString IdentityCopy(const QString& text)
{
    return text;
}

QString AddDirToPathValue(const QString& path, const QString& folder, QChar listSeparator, QChar dirSeparator)
{
    QStringList entries;
    for (const QString& e : trimControl(path).split(listSeparator))
        if (!e.isEmpty())
            entries.append(e);
    QString dir = folder;
    if (dir.size() > 2 && dir.endsWith(dirSeparator))
        dir.chop(1);
    if (!dir.isEmpty())
        entries.append(dir);
    return entries.join(listSeparator);
}

void AddDirToPath(const QString& folder)
{
    try {
#ifdef Q_OS_WIN
        const char* name = "Path";
        const QChar list = QLatin1Char(';'), sep = QLatin1Char('\\');
#else
        const char* name = "PATH";
        const QChar list = QLatin1Char(':'), sep = QLatin1Char('/');
#endif
        const QString value = AddDirToPathValue(qEnvironmentVariable(name), folder, list, sep);
        qputenv(name, value.toLocal8Bit());
    } catch (...) {
        // The variable stays as it was.
    }
}
