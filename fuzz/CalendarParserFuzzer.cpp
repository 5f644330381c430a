// The program's calendaring parser and builder on any typed expression: no crash, at most the error
// dialog, and an expression it builds reads back to the same text when parsed and built again (else
// every save of the repeat-interval editor would change a stored interval).
#include "FuzzSupport.h"

#include "core/QVXCalendarSyntaxParser.h"

#include "platform/Modal.h"

#include <exception>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::ensureApplication();
    fuzz::answerPromptsAllowingOnly("OraErrorDialog");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = fuzz::text(data, size);
    TOraCalendarParser parser;
    const TClndrParseResult kind = parser.ParseClndrExpression(text);
    try {
        (void)parser.GetByHourByMinBySecAsDateTime(); // may throw for an empty item, as documented
    } catch (const std::exception&) {
    }
    QString built;
    if (kind != Tcpr_UnknownOrInvalid && parser.BuildClndrExpression(built) == Tcer_OK) {
        TOraCalendarParser again;
        QString rebuilt;
        if (again.ParseClndrExpression(built) != Tcpr_UnknownOrInvalid &&
            again.BuildClndrExpression(rebuilt) == Tcer_OK && rebuilt != built)
            fuzz::fail("build is not stable", text + QLatin1String(" -> ") + built + QLatin1String(" -> ") + rebuilt);
    }
    ModalService::clearAsked();
    return 0;
}
