#pragma once

#include "platform/db/DbTypes.h"

struct OciApi;

// The driver for real Oracle servers: every Database value (a TNS alias or connect string) that no
// driver registered before it took. The OCI client library is loaded at the first connect.
class OciDriver : public IDbDriver
{
public:
    QString name() const override { return QStringLiteral("oci"); }
    bool accepts(const QString& database) const override;
    std::unique_ptr<IDbSession> connect(const DbConnectParams& params, QStringList* warnings) override;

private:
    std::shared_ptr<const OciApi> m_api;
};

// Registered after the sandbox driver, which must see its "sandbox:" values first.
void registerOciDriver();
