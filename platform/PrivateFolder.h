#pragma once

#include <QString>

// Creates the folder, open to its owner only (0700), when it is missing; missing parents are made
// as the platform makes them. An existing folder keeps its mode. False when it is still missing.
bool MakePrivateFolder(const QString& folder);
