#pragma once

#include "OciApi.h"

#include <QString>
#include <QStringList>

#include <memory>

// The OCI entry points resolved from one loaded client library.
struct OciApi
{
    QString path; // the file that was loaded, or the bare name when the system search found it
    OCIEnvNlsCreate_t EnvNlsCreate = nullptr;
    OCIHandleAlloc_t HandleAlloc = nullptr;
    OCIHandleFree_t HandleFree = nullptr;
    OCIDescriptorAlloc_t DescriptorAlloc = nullptr;
    OCIDescriptorFree_t DescriptorFree = nullptr;
    OCIAttrSet_t AttrSet = nullptr;
    OCIAttrGet_t AttrGet = nullptr;
    OCIServerAttach_t ServerAttach = nullptr;
    OCIServerDetach_t ServerDetach = nullptr;
    OCISessionBegin_t SessionBegin = nullptr;
    OCISessionEnd_t SessionEnd = nullptr;
    OCIStmtPrepare2_t StmtPrepare2 = nullptr;
    OCIStmtRelease_t StmtRelease = nullptr;
    OCIStmtExecute_t StmtExecute = nullptr;
    OCIStmtFetch2_t StmtFetch2 = nullptr;
    OCIBindByName_t BindByName = nullptr;
    OCIDefineByPos_t DefineByPos = nullptr;
    OCIParamGet_t ParamGet = nullptr;
    OCIErrorGet_t ErrorGet = nullptr;
    OCIDateTimeConstruct_t DateTimeConstruct = nullptr;
    OCIDateTimeGetDate_t DateTimeGetDate = nullptr;
    OCIDateTimeGetTime_t DateTimeGetTime = nullptr;
    OCIDateTimeGetTimeZoneOffset_t DateTimeGetTimeZoneOffset = nullptr;
    OCIDateTimeGetTimeZoneName_t DateTimeGetTimeZoneName = nullptr;
    OCIIntervalGetDaySecond_t IntervalGetDaySecond = nullptr;
    OCILobGetLength2_t LobGetLength2 = nullptr;
    OCILobRead2_t LobRead2 = nullptr;
};

namespace OciLibrary {

// The client library's file name on this platform.
QString fileName();

// The places tried, in order: the program's folder, ORACLE_HOME/lib, then the bare name for the
// system's own library search. Empty folders are left out.
QStringList candidates(const QString& programDir, const QString& oracleHome);

// The folder of the client library that load() uses: it takes the first place that loads, exactly
// as load() does, and for the system search asks the loader where it found the file. Empty when no
// client can be loaded. The library stays loaded, as after load().
QString clientFolder();
QString clientFolder(const QString& programDir, const QString& oracleHome);

// Loads the client from the program's folder, $ORACLE_HOME/lib or the system search and resolves
// every entry point. The library stays loaded for the life of the process. Throws EDatabaseError
// naming the library and the places searched.
std::shared_ptr<const OciApi> load();
std::shared_ptr<const OciApi> load(const QString& programDir, const QString& oracleHome);

} // namespace OciLibrary
