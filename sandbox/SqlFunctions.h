#pragma once

#include <QString>

struct sqlite3;

namespace sandbox {

class Server;

// Registers the Oracle functions and operators the translator emits (sb_*) on a connection.
void registerOracleFunctions(sqlite3* db, Server* server);

// Oracle's text of a number: integers as such, fractions without a leading zero (".5").
QString oraNumberText(double value);

} // namespace sandbox
