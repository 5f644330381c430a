#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace sandbox {

// The emulated server: a bit per (version, edition).
enum ServerBit : unsigned
{
    S10 = 1,
    S11 = 2,
    S12 = 4,
    S10XE = 8,
    S11XE = 16,
    S12XE = 32
};
constexpr unsigned kAllServers = S10 | S11 | S12 | S10XE | S11XE | S12XE;
constexpr unsigned kFrom11 = S11 | S12 | S11XE | S12XE;
unsigned serverBit(int version, bool xe);

struct ColumnDef
{
    const char* name;
    const char* type; // SQLite declared type, also read back as the Oracle type of the column
    unsigned servers = kAllServers;
};

struct TableDef
{
    const char* table; // base table in the storage
    const char* view;  // dictionary name without the USER_/ALL_/DBA_ prefix
    QVector<ColumnDef> columns;
};

const QVector<TableDef>& schedulerTables();
// CREATE TABLE text of a base table, with every column of every server.
QString createTableSql(const TableDef& t);
// The columns of a view on the given server, without OWNER for the USER_ family.
QStringList viewColumns(const TableDef& t, unsigned server, bool userView);

} // namespace sandbox
