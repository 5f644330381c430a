// The help window's RTF reader on any file: no input makes it crash or loop.
#include "FuzzSupport.h"

#include "platform/RtfReader.h"

#include <QTextDocument>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::ensureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray rtf = fuzz::bytes(data, size);
    QTextDocument document;
    const bool read = RtfReader::read(rtf, &document);
    if (read != RtfReader::isRtf(rtf))
        fuzz::fail("read and isRtf disagree", QString::fromLatin1(rtf.left(200)));
    return 0;
}
