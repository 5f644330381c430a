#pragma once

#include "platform/DateTime.h"
#include "platform/db/DbTypes.h"

#include <QString>

#include <exception>
#include <functional>
#include <optional>

class QListWidget;
class QObject;
class QWidget;
class TSQLConnection;
class TORAConnection;

// The OnControlsChanged event of the frames: IsOK tells whether the frame's content is complete.
using TValuesChangedNotify = std::function<void(QObject* Sender, bool IsOK)>;

// File locations. None of these creates a folder or a file.
QString GetSpecialFolder(); // the local application-data folder, with a trailing separator
QString GetIniFileName();
QString GetSettingsFileName();
QString GetHelpDir();
QString GetTempDir();
// The exception log, one per user: in the user's own cache folder, never in the shared temporary
// folder, where the first user to log would own the file for everybody.
QString GetLogFileName();

// Creates the folder of qvx.ini and settings.ini when it is missing, open to its user only (0700).
// Returns false when it cannot be created; the write that follows then reports the failure.
bool ForceSettingsFolder();

// Appends the line and CR LF to the file. The file is opened without following a symbolic link,
// created private to the user, and written only when it is a regular file owned by the user with
// no second hard link (which could make another file of the user's grow); every failure drops the
// line silently.
void AppendLineToFile(const QString& line, const QString& fileName);
void LogException(const QString& codePos, const std::exception* e, const QString& desc);
void IgnoreException(const QString& codePos, const std::exception* e, const QString& desc);

QString FormatDuration(TDateTime span);

// The most arguments a program or a job has: the server refuses more, so no loop over argument
// positions goes past it, whatever a damaged store declares.
constexpr int kMaxArguments = 255;
// A stored argument position: a whole number from 1 to kMaxArguments, or none for a value no server
// holds there (a text, a fraction, a number out of range, null).
std::optional<int> ArgumentPosition(const DbValue& value);
// The count of arguments as a loop over positions may use it: a damaged count within 0 to kMaxArguments.
int BoundedArgumentCount(qint64 count);
// A stored count so bounded; a text that is no number or a null is 0.
int BoundedArgumentCount(const DbValue& count);
int GetDelimitedItem(const QString& text, int itemNumber, QString& itemText, QChar delimiter);
QString GetConnectionUserName(const TSQLConnection* connection);
bool IsNumber(const QString& text);
QString OraDateLiteral(int kind, TDateTime value);
QString DateTimeText(TDateTime value);
QString DateToSQL(TDateTime value);
int CountChecked(const QListWidget* checkList);
bool IsValidObjectName(const QString& name, bool allowBlanks);
QString DoubleQuoteName(const QString& name);
QString QuotedQualifiedName(const QString& owner, const QString& objectName);
QString EscapeQuotes(const QString& text);
int ConfirmWithCheckBox(const QString& message, const QString& caption, const QString& checkCaption, bool& checkState,
                        QWidget* parent = nullptr);
void DelayWithMessages(int milliseconds);
TORAConnection* ConnectionFromSQLConnection(const TSQLConnection* connection);
QString IdentityCopy(const QString& text);

// Appends the folder to the process search path. The list and folder separators are parameters so
// that both platforms' forms can be checked; no empty entry is ever left in the result (on Linux an
// empty entry would mean the current directory).
QString AddDirToPathValue(const QString& path, const QString& folder, QChar listSeparator, QChar dirSeparator);
void AddDirToPath(const QString& folder);
