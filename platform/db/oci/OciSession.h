#pragma once

#include "OciApi.h"

#include "platform/db/DbTypes.h"

struct OciApi;

// One server attach and one user session: kept for the connection's life, never pooled, so that
// session state (client info, NLS settings) carries from one statement to the next.
class OciSession : public IDbSession
{
public:
    static std::unique_ptr<OciSession> logon(std::shared_ptr<const OciApi> api, const DbConnectParams& params,
                                             QStringList* warnings);
    ~OciSession() override;

    DbResult run(const DbRequest& request) override;
    void disconnect() override;

    const OciApi& api() const { return *m_api; }
    OCIEnv* env() const { return m_env; }
    OCIError* err() const { return m_err; }
    OCISvcCtx* svc() const { return m_svc; }

    // Throws EDatabaseError with every message the error handle holds, unless rc is a success.
    void check(sword rc, const char* call) const;
    // Every record of an error (or environment) handle, one "ORA-nnnnn: ..." message per line.
    QString errorText(void* handle, ub4 type, sb4* firstCode) const;

private:
    explicit OciSession(std::shared_ptr<const OciApi> api) : m_api(std::move(api)) {}
    void release();

    std::shared_ptr<const OciApi> m_api;
    OCIEnv* m_env = nullptr;
    OCIError* m_err = nullptr;
    OCIServer* m_srv = nullptr;
    OCISvcCtx* m_svc = nullptr;
    OCISession* m_ses = nullptr;
    bool m_attached = false;
    bool m_begun = false;
};
