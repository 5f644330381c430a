#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace fuzz {

inline QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The input as the program would read typed or stored text: UTF-8, invalid sequences replaced.
inline QString text(const uint8_t* data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A widgets application on the offscreen platform, for targets whose code reaches fonts, documents
// or the error dialog. Safe to call on every input.
void ensureApplication();

// Every prompt is answered at once; the error dialog is the only one a target may raise, any other
// prompt aborts (it would block a user on bad input).
void answerPromptsAllowingOnly(const char* dialogName);

// A private file that holds the input, rewritten on every call.
QString inputFile(const QByteArray& data, const char* suffix);

// Stops the run with a message, so that libFuzzer keeps the input as a crash.
[[noreturn]] void fail(const char* what, const QString& detail);

} // namespace fuzz
