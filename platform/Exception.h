#pragma once

#include <QString>

#include <exception>
#include <string>

// Base of the program's exceptions: a message in the user's language, as the original run time had.
class Exception : public std::exception
{
public:
    explicit Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toStdString()) {}
    const QString& Message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    std::string m_utf8;
};

// The silent abort: handlers drop it without any report.
class EAbort : public Exception
{
public:
    EAbort() : Exception(QStringLiteral("Operation aborted")) {}
};

class EConvertError : public Exception
{
public:
    using Exception::Exception;
};

class EAbstractError : public Exception
{
public:
    EAbstractError() : Exception(QStringLiteral("Abstract Error")) {}
};

// The message of any exception object, empty for none.
QString ExceptionMessage(const std::exception* e);
