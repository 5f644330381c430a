#include "OciDriver.h"

#include "OciLibrary.h"
#include "OciSession.h"

bool OciDriver::accepts(const QString& database) const
{
    return true;
}

std::unique_ptr<IDbSession> OciDriver::connect(const DbConnectParams& params, QStringList* warnings)
{
    // A failed load is tried again at the next connect, so that a client installed meanwhile is found.
    if (!m_api)
        m_api = OciLibrary::load();
    return OciSession::logon(m_api, params, warnings);
}

void registerOciDriver()
{
    DbDriverRegistry::registerDriver(std::make_shared<OciDriver>());
}
