#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include <functional>

// One Oracle home found on PATH.
struct TOraHomeInPath
{
    QString InstallPath;        // the home's folder as its registry key gives it
    qint32 PreferenceOrder = 0; // the position (from 0) of the first PATH item inside this home
};

QChar NativeListSeparator();
QChar NativeDirSeparator();
bool NativeFileExists(const QString& fileName);
// The folder of the Oracle client library as the Oracle driver finds it (an Instant Client found
// through the library path keeps its network/admin folder there); empty when there is none.
QString NativeClientLibraryFolder();

// What the client searches read besides the registry. The program uses the process's own
// environment and the platform's separators; the separators are parameters so that the Windows
// form (";" and "\") and the Linux form (":" and "/") can both be checked anywhere.
struct TOraClientEnv
{
    QString Path;
    QString TnsAdmin;
    QChar ListSeparator = NativeListSeparator();
    QChar DirSeparator = NativeDirSeparator();
    std::function<bool(const QString&)> FileExists = NativeFileExists;
    std::function<QString()> ClientLibraryFolder = NativeClientLibraryFolder;

    static TOraClientEnv Current();
};

// Names of the sub-keys of SOFTWARE\ORACLE beginning with KEY_OraClient (ClientKeys) or KEY_OraDB,
// appended to List; returns how many were appended, 0 when the key cannot be opened.
int ListOracleHomeKeys(QStringList& List, bool ClientKeys);
// The ORACLE_HOME string of SOFTWARE\ORACLE\Key, empty when missing. A value of another type
// raises the registry's error.
QString ReadOracleHome(const QString& Key);

// Splits a search-path value into its items. Blanks stay inside items, a double-quoted stretch is
// one item without its quotes, empty items are kept.
QStringList SplitPathItems(const QString& PathValue, QChar ListSeparator);

// The Oracle home a PATH folder points into: a folder ending in BIN loses those three letters
// (keeping the separator before them); any other folder is returned unchanged.
QString OraHomeFromBinDir(const QString& Dir);
QString OraHomeFromBinDir(const QString& Dir, QChar DirSeparator);

QString GetTnsAdmin();
bool TnsAdminSet();

// These never raise: every failure gives an empty result.
QString FindPreferredOracleHome();
QString FindPreferredOracleHome(const TOraClientEnv& Env);
QString FindInOracleHomesOnPath(const QString& RelPath);
QString FindInOracleHomesOnPath(const QString& RelPath, const TOraClientEnv& Env);
QString FindTnsNamesFile();
QString FindTnsNamesFile(const TOraClientEnv& Env);
// Appends the alias names defined in the file; an unreadable file adds nothing.
void ReadTnsAliases(const QString& TnsFileName, QStringList& List);
