#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// Reads rich text into a text document: paragraphs, line breaks and tabs, bold, italic and
// underline, font sizes, colours from the colour table, characters in the document's code page and
// as Unicode, and groups that save and restore the formatting. Everything else is skipped; no input
// makes it crash or loop.
class RtfReader
{
public:
    // True when the data begins with an RTF header (leading white space allowed).
    static bool isRtf(const QByteArray& data);

    // Replaces the document's content with the text of the data. Text without a font size keeps the
    // document's default font. Returns false and leaves the document alone when the data is no RTF.
    static bool read(const QByteArray& data, QTextDocument* document);

    // Reads a file into the document; throws an Exception naming the file when it cannot be read or
    // holds no RTF, and then leaves the document alone.
    static void readFile(const QString& fileName, QTextDocument* document);
};
