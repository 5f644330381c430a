#pragma once

#include "platform/db/DbTypes.h"

namespace sandbox {

// The driver for Database values beginning with "sandbox:" (see Server.h for the forms and the
// options "?version=10|11|12&edition=XE|EE&seed=demo|none"). Registering it again is harmless.
class SandboxDriver : public IDbDriver
{
public:
    QString name() const override { return QStringLiteral("sandbox"); }
    bool accepts(const QString& database) const override;
    std::unique_ptr<IDbSession> connect(const DbConnectParams& params, QStringList* warnings) override;
};

void registerSandboxDriver();

} // namespace sandbox
