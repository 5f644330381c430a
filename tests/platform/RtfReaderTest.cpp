#include "platform/RtfReader.h"
#include "platform/Exception.h"

#include <QBrush>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <random>

namespace {
// The text of every block, blocks joined by a line feed; line separators and tabs stay as they are.
QString blocksText(const QTextDocument& doc)
{
    QStringList blocks;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        blocks << b.text();
    return blocks.join(QLatin1Char('\n'));
}

QTextCharFormat formatOf(const QTextDocument& doc, const QString& word)
{
    const QTextCursor found = doc.find(word, 0, QTextDocument::FindCaseSensitively);
    EXPECT_FALSE(found.isNull()) << word.toStdString();
    QTextCursor c(const_cast<QTextDocument*>(&doc));
    c.setPosition(found.selectionStart() + 1);
    return c.charFormat();
}

struct TextCase
{
    const char* name;
    QByteArray rtf;
    QString text;
};
} // namespace

TEST(RtfReader, TextOfSnippets)
{
    const std::vector<TextCase> cases = {
        {"plain text", "{\\rtf1 Hello}", QStringLiteral("Hello")},
        {"paragraphs", "{\\rtf1 One\\par Two\\par}", QStringLiteral("One\nTwo\n")},
        {"a backslash before a line end is a paragraph", "{\\rtf1 a\\\nb}", QStringLiteral("a\nb")},
        {"line ends in the source are no text", "{\\rtf1 a\r\nb\nc}", QStringLiteral("abc")},
        {"the blank after a control word is its delimiter", "{\\rtf1\\b Bold\\b0  text}", QStringLiteral("Bold text")},
        {"a digit ends a parameter, a minus without digits is text", "{\\rtf1\\fs20x\\b-y}", QStringLiteral("x-y")},
        {"escaped backslash and braces", "{\\rtf1 a\\\\b \\{c\\}}", QStringLiteral("a\\b {c}")},
        {"tab and line break", "{\\rtf1 a\\tab b\\line c}", QStringLiteral("a\tb") + QChar::LineSeparator + 'c'},
        {"non-breaking space and hyphen", "{\\rtf1 a\\~b\\_c}", QStringLiteral("a\u00A0b\u2011c")},
        {"hex characters in code page 1252", "{\\rtf1\\ansi\\ansicpg1252 caf\\'e9 \\'80 \\'93q\\'94}",
         QStringLiteral("caf\u00E9 \u20AC \u201Cq\u201D")},
        {"no code page named reads 1252", "{\\rtf1 \\'9a\\'80}", QStringLiteral("\u0161\u20AC")},
        {"code page 1250", "{\\rtf1\\ansi\\ansicpg1250 \\'9a\\'e8\\'f8}", QStringLiteral("\u0161\u010D\u0159")},
        {"hex digits in upper case", "{\\rtf1 \\'C9}", QStringLiteral("\u00C9")},
        {"raw 8-bit text in the code page", "{\\rtf1 caf\xE9}", QStringLiteral("caf\u00E9")},
        {"unicode with its one fallback character", "{\\rtf1 \\u268?x}", QStringLiteral("\u010Cx")},
        {"negative unicode value", "{\\rtf1 \\u-3913?}", QStringLiteral("\uF0B7")},
        {"fallback as a hex character", "{\\rtf1 \\u8364\\'80x}", QStringLiteral("\u20ACx")},
        {"skip count two", "{\\rtf1\\uc2 \\u269\\'e8\\'e8x}", QStringLiteral("\u010Dx")},
        {"skip count zero", "{\\rtf1\\uc0 \\u269 x}", QStringLiteral("\u010Dx")},
        {"skip count belongs to its group", "{\\rtf1 {\\uc2 \\u269 ab}\\u269 ab}", QStringLiteral("\u010D\u010Db")},
        {"a group end stops the skipping", "{\\rtf1 {\\uc3 \\u269}x}", QStringLiteral("\u010Dx")},
        {"surrogate pair", "{\\rtf1\\uc0 \\u-10179\\u-8704}", QString::fromUtf8("\xF0\x9F\x98\x80")},
        {"tables and document information are no text",
         "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Tahoma;}}{\\colortbl ;\\red1\\green2\\blue3;}"
         "{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}{\\author A}}\\f0 Body}",
         QStringLiteral("Body")},
        {"ignorable destinations are skipped", "{\\rtf1{\\*\\generator Riched20;}{\\*\\unknown x {y} z}Body}",
         QStringLiteral("Body")},
        {"unknown control words are ignored", "{\\rtf1\\viewkind4\\uc1\\pard\\sa200\\sl276\\slmult1 Text\\kerning0}",
         QStringLiteral("Text")},
        {"a field shows its result", "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}}",
         QStringLiteral("link")},
        {"binary data may hold braces", "{\\rtf1 a{\\pict\\bin3 {}}x}b}", QStringLiteral("ab")},
        {"text after the closing brace is not read", "{\\rtf1 a}b", QStringLiteral("a")},
        {"leading white space before the header", "  \r\n{\\rtf1 a}", QStringLiteral("a")},
    };
    for (const TextCase& c : cases) {
        QTextDocument doc;
        ASSERT_TRUE(RtfReader::read(c.rtf, &doc)) << c.name;
        EXPECT_EQ(blocksText(doc), c.text) << c.name;
    }
}

namespace {
struct FormatCase
{
    const char* name;
    QByteArray rtf;
    const char* word;
    bool bold;
    bool italic;
    bool underline;
    double points; // 0: the document's default size
    QColor color;  // invalid: the default colour
};
} // namespace

TEST(RtfReader, FormattingOfSnippets)
{
    const QByteArray colors = "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue128;;}";
    const std::vector<FormatCase> cases = {
        {"bold in a group", "{\\rtf1 {\\b bold} plain}", "bold", true, false, false, 0, {}},
        {"a group end restores bold", "{\\rtf1 {\\b bold} plain}", "plain", false, false, false, 0, {}},
        {"bold off by its 0 form", "{\\rtf1\\b on\\b0 off}", "off", false, false, false, 0, {}},
        {"italic", "{\\rtf1\\i it\\i0 no}", "it", false, true, false, 0, {}},
        {"italic off", "{\\rtf1\\i it\\i0 no}", "no", false, false, false, 0, {}},
        {"underline", "{\\rtf1\\ul under\\ul0 no}", "under", false, false, true, 0, {}},
        {"underline off by ul0", "{\\rtf1\\ul under\\ul0 no}", "no", false, false, false, 0, {}},
        {"underline off by ulnone", "{\\rtf1\\ul under\\ulnone no}", "no", false, false, false, 0, {}},
        {"all three at once", "{\\rtf1\\b\\i\\ul all}", "all", true, true, true, 0, {}},
        {"font size in half points", "{\\rtf1\\fs32 big}", "big", false, false, false, 16, {}},
        {"font size without a value", "{\\rtf1\\fs40\\fs twelve}", "twelve", false, false, false, 12, {}},
        {"a group end restores the size", "{\\rtf1\\fs20 {\\fs40 big}small}", "small", false, false, false, 10, {}},
        {"no size keeps the default font", "{\\rtf1 normal}", "normal", false, false, false, 0, {}},
        {"colour from the table", "{\\rtf1" + colors + "\\cf1 red}", "red", false, false, false, 0, QColor(255, 0, 0)},
        {"second colour", "{\\rtf1" + colors + "\\cf1 red\\cf2 navy}", "navy", false, false, false, 0,
         QColor(0, 0, 128)},
        {"index 0 is the automatic colour",
         "{\\rtf1" + colors + "\\cf1 red\\cf0 auto}",
         "auto",
         false,
         false,
         false,
         0,
         {}},
        {"an empty entry is the automatic colour",
         "{\\rtf1" + colors + "\\cf3 empty}",
         "empty",
         false,
         false,
         false,
         0,
         {}},
        {"an index beyond the table is the default",
         "{\\rtf1" + colors + "\\cf9 none}",
         "none",
         false,
         false,
         false,
         0,
         {}},
        {"plain resets everything",
         "{\\rtf1" + colors + "\\b\\i\\ul\\fs40\\cf1 x\\plain reset}",
         "reset",
         false,
         false,
         false,
         0,
         {}},
        {"formatting goes on into the next paragraph", "{\\rtf1\\b one\\par two}", "two", true, false, false, 0, {}},
        {"a skipped destination changes nothing",
         "{\\rtf1{\\*\\x\\b\\fs60}after}",
         "after",
         false,
         false,
         false,
         0,
         {}},
    };
    for (const FormatCase& c : cases) {
        QTextDocument doc;
        ASSERT_TRUE(RtfReader::read(c.rtf, &doc)) << c.name;
        const QTextCharFormat f = formatOf(doc, QString::fromLatin1(c.word));
        EXPECT_EQ(f.fontWeight() == QFont::Bold, c.bold) << c.name;
        EXPECT_EQ(f.fontItalic(), c.italic) << c.name;
        EXPECT_EQ(f.fontUnderline(), c.underline) << c.name;
        if (c.points > 0)
            EXPECT_DOUBLE_EQ(f.fontPointSize(), c.points) << c.name;
        else
            EXPECT_FALSE(f.hasProperty(QTextFormat::FontPointSize)) << c.name;
        if (c.color.isValid())
            EXPECT_EQ(f.foreground().color(), c.color) << c.name;
        else
            EXPECT_FALSE(f.hasProperty(QTextFormat::ForegroundBrush)) << c.name;
    }
}

TEST(RtfReader, MalformedInputEndsWithWhatCouldBeRead)
{
    const std::vector<TextCase> cases = {
        {"unclosed groups", "{\\rtf1 {{{x", QStringLiteral("x")},
        {"more closing than opening braces", "{\\rtf1 {x}}}}y", QStringLiteral("x")},
        {"backslash at the end", "{\\rtf1 x\\", QStringLiteral("x")},
        {"hex character without digits", "{\\rtf1 x\\'", QStringLiteral("x")},
        {"hex character with one digit", "{\\rtf1 x\\'4}", QStringLiteral("x")},
        {"hex character with a bad digit", "{\\rtf1 \\'zz}", QStringLiteral("zz")},
        {"unicode without a value", "{\\rtf1 \\u x}", QStringLiteral("x")},
        {"unicode far out of range", "{\\rtf1 \\u99999999999999999999 ?x}", QStringLiteral("x")},
        {"huge skip count", "{\\rtf1\\uc999999999 \\u300 abcdefghijklmnopqrstuvwxyz}",
         QStringLiteral("\u012Cqrstuvwxyz")},
        {"binary length beyond the end", "{\\rtf1 x\\bin999999999 abc}", QStringLiteral("x")},
        {"negative binary length", "{\\rtf1 \\bin-5 x}", QStringLiteral("x")},
        {"huge negative font size", "{\\rtf1\\fs-99999999999999 x}", QStringLiteral("x")},
        {"colour component out of range", "{\\rtf1{\\colortbl;\\red999\\green-4;}\\cf1 x}", QStringLiteral("x")},
        {"very long control word", "{\\rtf1\\" + QByteArray(100000, 'a') + " x}", QStringLiteral("x")},
        {"deep nesting", "{\\rtf1" + QByteArray(200000, '{') + "x" + QByteArray(200000, '}') + "y}",
         QStringLiteral("xy")},
        {"control characters",
         QByteArray("{\\rtf1 a\x01\x00"
                    "b}",
                    12),
         QStringLiteral("ab")},
    };
    for (const TextCase& c : cases) {
        QTextDocument doc;
        ASSERT_TRUE(RtfReader::read(c.rtf, &doc)) << c.name;
        EXPECT_EQ(blocksText(doc), c.text) << c.name;
    }
}

TEST(RtfReader, RandomTokenSoupNeverCrashesOrHangs)
{
    const std::vector<QByteArray> tokens = {
        "{",    "}",    "\\",   "\\'", "\\'e", "\\'e9", "\\u", "\\u-",       "\\uc",  "\\bin", "\\*",       "\\par",
        "\\b0", "\\fs", "\\cf", "9",   "-",    " ",     "a",   "\\colortbl", "\\red", ";",     "\\fonttbl", "\xFF"};
    std::mt19937 random(20261215);
    std::uniform_int_distribution<std::size_t> pick(0, tokens.size() - 1);
    for (int round = 0; round < 300; ++round) {
        QByteArray rtf = "{\\rtf1";
        for (int i = 0; i < 400; ++i)
            rtf += tokens[pick(random)];
        QTextDocument doc;
        EXPECT_TRUE(RtfReader::read(rtf, &doc));
        EXPECT_GE(doc.blockCount(), 1);
    }
}

TEST(RtfReader, DataWithoutHeaderLeavesTheDocumentAlone)
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("before"));
    for (const QByteArray& data : {QByteArray(), QByteArray("plain text"), QByteArray("{\\rt"), QByteArray("\\rtf1")}) {
        EXPECT_FALSE(RtfReader::isRtf(data)) << data.constData();
        EXPECT_FALSE(RtfReader::read(data, &doc)) << data.constData();
        EXPECT_EQ(doc.toPlainText(), QStringLiteral("before"));
    }
}

TEST(RtfReader, ReadingAMissingFileThrowsWithItsName)
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("before"));
    try {
        RtfReader::readFile(QStringLiteral("/nonexistent/help/none.rtf"), &doc);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("/nonexistent/help/none.rtf"))) << e.what();
    }
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("before"));
}
