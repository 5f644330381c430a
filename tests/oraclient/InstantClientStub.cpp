// Stands in for the Oracle client library in a folder laid out like an unzipped Instant Client:
// the alias search only needs a library of that name that the system loader can load.
extern "C" int kalyx_instant_client_stub()
{
    return 0;
}
