#include "RtfReader.h"

#include "Exception.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QList>
#include <QStringDecoder>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// Groups nested deeper than this are still counted, but their formatting is neither saved nor
// restored; this bounds the memory a hostile file can take.
constexpr std::size_t kMaxSavedGroups = 512;
// Letters of a control word beyond this are read and dropped.
constexpr int kMaxWordLength = 32;
constexpr int kMaxHalfPoints = 3276;
constexpr int kMaxUnicodeSkip = 16;

// Code page 1252 differs from Latin-1 in 0x80..0x9F; this is the code page documents use when they
// name none, so it does not depend on the converters the Qt build happens to have.
constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

struct CharState
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int halfPoints = 0; // 0: the document's default size
    int color = 0;      // index into the colour table; 0 is the automatic colour as a rule
    bool operator==(const CharState&) const = default;
};

enum class Destination
{
    Text,
    ColorTable,
    Skip
};

struct GroupState
{
    CharState chars;
    Destination destination = Destination::Text;
    int unicodeSkip = 1;
};

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Destinations whose content is never text: tables and document data we do not show.
bool isSkippedDestination(const QByteArray& word)
{
    // clang-format off
    static const char* const names[] = {
        "fonttbl", "stylesheet", "info", "pict", "object", "nonshppict",
        "header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr", "footerf", "footnote",
        "listtable", "listoverridetable", "revtbl", "rsidtbl", "filetbl", "xmlnstbl",
        "themedata", "colorschememapping", "datastore", "latentstyles",
        "fldinst", "annotation", "atnid", "atnauthor", "comment", "generator", "userprops", "docvar"};
    // clang-format on
    for (const char* name : names)
        if (word == name)
            return true;
    return false;
}

class Parser
{
public:
    Parser(const QByteArray& data, QTextDocument* document)
        : m_p(data.constData()), m_end(data.constData() + data.size()), m_cursor(document)
    {}

    void run()
    {
        m_cursor.beginEditBlock();
        // The header check has placed us before the first brace.
        while (m_p < m_end && *m_p != '{')
            ++m_p;
        while (m_p < m_end && !m_finished) {
            const char c = *m_p++;
            switch (c) {
            case '{':
                flushBytes();
                m_skipCount = 0;
                openGroup();
                break;
            case '}':
                flushBytes();
                m_skipCount = 0;
                closeGroup();
                break;
            case '\\':
                control();
                break;
            case '\r':
            case '\n':
                break;
            default:
                textByte(c);
                break;
            }
        }
        flushBytes();
        flushRun();
        m_cursor.endEditBlock();
    }

private:
    void openGroup()
    {
        ++m_depth;
        if (m_saved.size() < kMaxSavedGroups)
            m_saved.push_back(m_state);
        else
            ++m_unsaved;
    }

    void closeGroup()
    {
        if (m_depth == 0)
            return;
        --m_depth;
        if (m_depth == 0) {
            m_finished = true; // text after the document's closing brace is not part of it
            return;
        }
        if (m_unsaved > 0) {
            --m_unsaved;
            return;
        }
        m_state = m_saved.back();
        m_saved.pop_back();
    }

    // Consumes one character that stands for the preceding \u; true when it was consumed.
    bool skipFallback()
    {
        if (m_skipCount <= 0)
            return false;
        --m_skipCount;
        return true;
    }

    void textByte(char c)
    {
        if (skipFallback())
            return;
        switch (m_state.destination) {
        case Destination::Text:
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\t')
                m_bytes.append(c);
            break;
        case Destination::ColorTable:
            if (c == ';')
                endColor();
            break;
        case Destination::Skip:
            break;
        }
    }

    void control()
    {
        if (m_p >= m_end)
            return;
        const char c = *m_p;
        if (isLetter(c)) {
            controlWord();
            return;
        }
        ++m_p;
        if (c == '\'') {
            int value = 0;
            int digits = 0;
            while (digits < 2 && m_p < m_end && hexValue(*m_p) >= 0) {
                value = value * 16 + hexValue(*m_p++);
                ++digits;
            }
            if (skipFallback() || digits < 2)
                return;
            if (m_state.destination == Destination::Text)
                m_bytes.append(static_cast<char>(value));
            return;
        }
        flushBytes();
        if (skipFallback())
            return;
        switch (c) {
        case '\\':
        case '{':
        case '}':
            if (m_state.destination == Destination::Text)
                m_bytes.append(c);
            break;
        case '~':
            appendText(QString(QChar(0x00A0)));
            break;
        case '_':
            appendText(QString(QChar(0x2011)));
            break;
        case '*':
            // Only readers that know the destination may read it; we know none of them.
            m_state.destination = Destination::Skip;
            break;
        case '\r':
        case '\n':
            paragraph();
            break;
        default:
            break;
        }
    }

    void controlWord()
    {
        QByteArray word;
        while (m_p < m_end && isLetter(*m_p)) {
            if (word.size() < kMaxWordLength)
                word.append(*m_p);
            ++m_p;
        }
        bool hasParam = false;
        bool negative = false;
        long long param = 0;
        if (m_p + 1 < m_end && *m_p == '-' && isDigit(m_p[1])) {
            negative = true;
            ++m_p;
        }
        while (m_p < m_end && isDigit(*m_p)) {
            hasParam = true;
            if (param < 100000000000LL)
                param = param * 10 + (*m_p - '0');
            ++m_p;
        }
        if (m_p < m_end && *m_p == ' ')
            ++m_p;
        if (negative)
            param = -param;
        const int value = static_cast<int>(std::clamp<long long>(param, -2147483647LL, 2147483647LL));

        flushBytes();
        if (word == "bin") {
            // Binary data is skipped whatever the destination; it may hold braces and backslashes.
            if (hasParam && value > 0)
                m_p += std::min<long long>(value, m_end - m_p);
            skipFallback();
            return;
        }
        if (skipFallback())
            return;
        handleWord(word, hasParam, value);
    }

    void handleWord(const QByteArray& word, bool hasParam, int value)
    {
        if (m_state.destination == Destination::Skip)
            return;
        if (m_state.destination == Destination::ColorTable) {
            if (word == "red")
                m_red = std::clamp(value, 0, 255);
            else if (word == "green")
                m_green = std::clamp(value, 0, 255);
            else if (word == "blue")
                m_blue = std::clamp(value, 0, 255);
            else
                return;
            m_colorGiven = true;
            return;
        }
        CharState& chars = m_state.chars;
        const bool on = !hasParam || value != 0;
        if (word == "par") {
            paragraph();
        } else if (word == "line") {
            appendText(QString(QChar::LineSeparator));
        } else if (word == "tab") {
            appendText(QStringLiteral("\t"));
        } else if (word == "b") {
            chars.bold = on;
        } else if (word == "i") {
            chars.italic = on;
        } else if (word == "ul") {
            chars.underline = on;
        } else if (word == "ulnone") {
            chars.underline = false;
        } else if (word == "fs") {
            chars.halfPoints = !hasParam ? 24 : (value > 0 ? std::min(value, kMaxHalfPoints) : 0);
        } else if (word == "cf") {
            chars.color = std::max(value, 0);
        } else if (word == "plain") {
            chars = CharState();
        } else if (word == "u") {
            // A signed 16-bit value; the fallback characters that follow are dropped.
            if (!hasParam)
                return;
            if (value >= -32768 && value <= 65535)
                appendText(QString(QChar(static_cast<char16_t>(value < 0 ? value + 65536 : value))));
            m_skipCount = m_state.unicodeSkip;
        } else if (word == "uc") {
            if (hasParam)
                m_state.unicodeSkip = std::clamp(value, 0, kMaxUnicodeSkip);
        } else if (word == "ansi") {
            setCodePage(1252);
        } else if (word == "ansicpg") {
            if (hasParam)
                setCodePage(value);
        } else if (word == "colortbl") {
            m_colors.clear();
            resetColor();
            m_state.destination = Destination::ColorTable;
        } else if (isSkippedDestination(word)) {
            m_state.destination = Destination::Skip;
        }
    }

    void resetColor()
    {
        m_red = m_green = m_blue = 0;
        m_colorGiven = false;
    }

    // An entry without components is the automatic colour.
    void endColor()
    {
        m_colors.append(m_colorGiven ? QColor(m_red, m_green, m_blue) : QColor());
        resetColor();
    }

    void setCodePage(int codePage)
    {
        m_decoder.reset();
        if (codePage == 1252 || codePage <= 0)
            return;
        const QByteArray names[] = {"windows-" + QByteArray::number(codePage), "cp" + QByteArray::number(codePage)};
        for (const QByteArray& name : names) {
            m_decoder.emplace(name.constData());
            if (m_decoder->isValid())
                return;
            m_decoder.reset();
        }
        // A code page this build cannot convert reads as 1252, which at least keeps ASCII.
    }

    void flushBytes()
    {
        if (m_bytes.isEmpty())
            return;
        QString text;
        if (m_decoder) {
            text = (*m_decoder)(m_bytes);
        } else {
            text.reserve(m_bytes.size());
            for (const char b : std::as_const(m_bytes)) {
                const auto u = static_cast<unsigned char>(b);
                text.append(QChar(u >= 0x80 && u < 0xA0 ? kCp1252High[u - 0x80] : char16_t(u)));
            }
        }
        m_bytes.clear();
        appendText(text);
    }

    void appendText(const QString& text)
    {
        if (text.isEmpty() || m_state.destination != Destination::Text)
            return;
        if (!m_run.isEmpty() && m_runState != m_state.chars)
            flushRun();
        if (m_run.isEmpty())
            m_runState = m_state.chars;
        m_run += text;
    }

    void flushRun()
    {
        if (m_run.isEmpty())
            return;
        m_cursor.insertText(m_run, format(m_runState));
        m_run.clear();
    }

    void paragraph()
    {
        if (m_state.destination != Destination::Text)
            return;
        flushBytes();
        flushRun();
        m_cursor.insertBlock(QTextBlockFormat(), format(m_state.chars));
    }

    QTextCharFormat format(const CharState& chars) const
    {
        QTextCharFormat f;
        f.setFontWeight(chars.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(chars.italic);
        f.setFontUnderline(chars.underline);
        if (chars.halfPoints > 0)
            f.setFontPointSize(chars.halfPoints / 2.0);
        if (chars.color < m_colors.size() && m_colors[chars.color].isValid())
            f.setForeground(m_colors[chars.color]);
        return f;
    }

    const char* m_p;
    const char* const m_end;
    QTextCursor m_cursor;

    GroupState m_state;
    std::vector<GroupState> m_saved;
    int m_depth = 0;
    int m_unsaved = 0;
    bool m_finished = false;
    int m_skipCount = 0;

    std::optional<QStringDecoder> m_decoder; // none: code page 1252
    QByteArray m_bytes;                      // characters in the code page, not yet decoded
    QString m_run;                           // decoded text in m_runState, not yet inserted
    CharState m_runState;

    QList<QColor> m_colors;
    int m_red = 0;
    int m_green = 0;
    int m_blue = 0;
    bool m_colorGiven = false;
};

} // namespace

bool RtfReader::isRtf(const QByteArray& data)
{
    qsizetype i = 0;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
        ++i;
    return data.mid(i, 5) == "{\\rtf";
}

bool RtfReader::read(const QByteArray& data, QTextDocument* document)
{
    if (!document || !isRtf(data))
        return false;
    document->clear();
    Parser(data, document).run();
    return true;
}

void RtfReader::readFile(const QString& fileName, QTextDocument* document)
{
    const QString shownName = QDir::toNativeSeparators(fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(shownName, file.errorString()));
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Exception(QStringLiteral("Cannot read file \"%1\". %2").arg(shownName, file.errorString()));
    if (!read(data, document))
        throw Exception(QStringLiteral("The file \"%1\" is not in RTF format.").arg(shownName));
}
