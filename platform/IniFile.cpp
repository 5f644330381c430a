#include "IniFile.h"

#include "Exception.h"
#include "FileReplace.h"

#include <QFile>
#include <QStringDecoder>

#include <utility>

namespace {
TIniFile::SaveObserver& saveObserver()
{
    static TIniFile::SaveObserver observer;
    return observer;
}

bool hasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// Whether the data hold one well-formed UTF-8 sequence of two bytes or more: a file without one, whose
// bytes above 127 are none, was written in a Windows code page.
bool hasUtf8Sequence(const QByteArray& data)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData());
    const qsizetype n = data.size();
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char c = p[i];
        const int follow = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : 0;
        if (follow == 0 || i + follow >= n)
            continue;
        bool whole = true;
        for (int k = 1; k <= follow; ++k)
            whole = whole && (p[i + k] & 0xC0) == 0x80;
        if (whole)
            return true;
    }
    return false;
}

// A name as the case-insensitive comparison sees it: each character case-folded.
QString foldedName(const QString& name)
{
    QString r;
    r.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t c = name.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < name.size() && name.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(name.at(i), name.at(i + 1)), ++i;
        c = QChar::toCaseFolded(c);
        if (QChar::requiresSurrogates(c)) {
            r += QChar(QChar::highSurrogate(c));
            r += QChar(QChar::lowSurrogate(c));
        } else {
            r += QChar(c);
        }
    }
    return r;
}
} // namespace

TIniFile::SaveObserver TIniFile::SetSaveObserver(SaveObserver observer)
{
    return std::exchange(saveObserver(), std::move(observer));
}

TIniFile::TIniFile(QString fileName) : m_fileName(std::move(fileName))
{
    Reload();
}

void TIniFile::Reload()
{
    m_sections.clear();
    m_stored.clear();
    m_prefix.clear();
    m_dirty = false;
    sectionsChanged();
    QFile f(m_fileName);
    if (!f.open(QIODevice::ReadOnly))
        return;
    QByteArray data = f.readAll();
    m_eol = data.contains("\r\n") ? QStringLiteral("\r\n") : QStringLiteral("\n");
    // Byte order marks (some editors write one on every save, even in front of another) are kept to be
    // written back; the lines are read after them.
    while (data.startsWith("\xEF\xBB\xBF")) {
        m_prefix += data.left(3);
        data.remove(0, 3);
    }

    Section current;
    current.hasHeader = false;
    const auto addLine = [&](QString raw, QByteArray bytes, QByteArray eol) {
        const QString t = raw.trimmed();
        Line line;
        line.raw = std::move(raw);
        line.bytes = std::move(bytes);
        line.eol = std::move(eol);
        line.asRead = true;
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            if (current.hasHeader || !current.lines.isEmpty())
                m_sections.append(std::move(current));
            current = Section();
            current.name = t.mid(1, t.size() - 2).trimmed();
            current.header = std::move(line);
            return;
        }
        const int eq = int(line.raw.indexOf(QLatin1Char('=')));
        // A name of blanks only is no key; the line is kept as it stands like any unknown content.
        if (eq > 0 && !t.startsWith(QLatin1Char(';')) && !QStringView(line.raw).left(eq).trimmed().isEmpty()) {
            line.isKey = true;
            line.key = line.raw.left(eq).trimmed();
            line.value = line.raw.mid(eq + 1).trimmed();
        }
        current.lines.append(std::move(line));
    };

    // UTF-8, where a few bytes that are none read as U+FFFD; a file without a single UTF-8 sequence but
    // with such bytes was written in a Windows code page. Either way each line keeps the bytes it was read
    // from, so what the text gives back never decides what an unchanged line is written as.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString whole = utf8(data); // decoding is lazy: the error flag is set once the text is made
    const bool latin1 = utf8.hasError() && !hasUtf8Sequence(data);
    const QList<QByteArray> lines = data.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const bool last = i == lines.size() - 1;
        if (last && lines.at(i).isEmpty())
            break; // the final line break
        QByteArray bytes = lines.at(i);
        QByteArray eol = last ? QByteArray() : QByteArray("\n");
        if (bytes.endsWith('\r')) {
            bytes.chop(1);
            eol.prepend('\r');
        }
        QString raw = latin1 ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes);
        addLine(std::move(raw), std::move(bytes), std::move(eol));
    }
    if (current.hasHeader || !current.lines.isEmpty())
        m_sections.append(std::move(current));
    m_stored = m_sections;
}

void TIniFile::checkStorable(const QString& section, const QString& key, const QString& value) const
{
    // Each of these would read back as something else than was written, and could change the
    // lines around it.
    QString fault;
    if (hasLineBreak(section))
        fault = QStringLiteral("the section name \"%1\" holds a line break").arg(section);
    else if (hasLineBreak(key))
        fault = QStringLiteral("the key \"%1\" holds a line break").arg(key);
    else if (key.contains(QLatin1Char('=')))
        fault = QStringLiteral("the key \"%1\" holds \"=\"").arg(key);
    else if (hasLineBreak(value))
        fault = QStringLiteral("the value of \"%1\" holds a line break").arg(key);
    else if (key.trimmed().startsWith(QLatin1Char('[')) && value.trimmed().endsWith(QLatin1Char(']')))
        fault = QStringLiteral("the key \"%1\" and its value would read as a section name").arg(key);
    if (!fault.isEmpty())
        throw Exception(QStringLiteral("Unable to write to %1: %2").arg(m_fileName, fault));
}

int TIniFile::findSection(const QString& name) const
{
    if (!m_indexed) {
        m_index.clear();
        m_index.reserve(m_sections.size());
        for (int i = 0; i < m_sections.size(); ++i)
            if (m_sections.at(i).hasHeader) {
                const QString key = foldedName(m_sections.at(i).name);
                if (!m_index.contains(key))
                    m_index.insert(key, i);
            }
        m_indexed = true;
    }
    return m_index.value(foldedName(name), -1);
}

void TIniFile::sectionsChanged()
{
    m_indexed = false;
    m_index.clear();
}

int TIniFile::findKey(const Section& s, const QString& key) const
{
    for (int i = 0; i < s.lines.size(); ++i)
        if (s.lines.at(i).isKey && s.lines.at(i).key.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const int s = findSection(section);
    if (s < 0)
        return defaultValue;
    const int k = findKey(m_sections.at(s), key);
    return k < 0 ? defaultValue : m_sections.at(s).lines.at(k).value;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const
{
    bool ok = false;
    const int v = ReadString(section, key, QString()).toInt(&ok);
    return ok ? v : defaultValue;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    checkStorable(section, key, value);
    int s = findSection(section);
    if (s < 0) {
        Section sec;
        sec.name = section;
        m_sections.append(sec);
        s = int(m_sections.size()) - 1;
        if (m_indexed)
            m_index.insert(foldedName(section), s);
    }
    Section& sec = m_sections[s];
    const int k = findKey(sec, key);
    if (k >= 0) {
        Line& line = sec.lines[k];
        if (line.value != value) {
            line.value = value;
            line.asRead = false;
        }
    } else {
        Line line;
        line.isKey = true;
        line.key = key;
        line.value = value;
        // New keys go after the last key, before trailing blank lines.
        int at = int(sec.lines.size());
        while (at > 0 && !sec.lines.at(at - 1).isKey && sec.lines.at(at - 1).raw.trimmed().isEmpty())
            --at;
        sec.lines.insert(at, line);
    }
    changed();
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

bool TIniFile::SectionExists(const QString& section) const
{
    return findSection(section) >= 0;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const
{
    const int s = findSection(section);
    return s >= 0 && findKey(m_sections.at(s), key) >= 0;
}

QStringList TIniFile::ReadSections() const
{
    QStringList r;
    for (const auto& s : m_sections)
        if (s.hasHeader)
            r.append(s.name);
    return r;
}

QStringList TIniFile::ReadSection(const QString& section) const
{
    QStringList r;
    const int s = findSection(section);
    if (s >= 0)
        for (const auto& l : m_sections.at(s).lines)
            if (l.isKey)
                r.append(l.key);
    return r;
}

void TIniFile::EraseSection(const QString& section)
{
    const int s = findSection(section);
    if (s < 0)
        return;
    m_sections.removeAt(s);
    sectionsChanged();
    changed();
}

void TIniFile::DeleteKey(const QString& section, const QString& key)
{
    const int s = findSection(section);
    if (s < 0)
        return;
    const int k = findKey(m_sections.at(s), key);
    if (k < 0)
        return;
    m_sections[s].lines.removeAt(k);
    changed();
}

void TIniFile::RenameSection(const QString& section, const QString& newName)
{
    checkStorable(newName, QString(), QString());
    const int s = findSection(section);
    if (s < 0 || m_sections.at(s).name == newName)
        return;
    m_sections[s].name = newName;
    m_sections[s].header.asRead = false;
    sectionsChanged();
    changed();
}

void TIniFile::BeginUpdate()
{
    ++m_updateDepth;
}

void TIniFile::EndUpdate()
{
    if (m_updateDepth == 0 || --m_updateDepth > 0 || !m_dirty)
        return;
    save();
}

void TIniFile::changed()
{
    m_dirty = true;
    if (m_updateDepth == 0)
        save();
}

void TIniFile::save()
{
    QByteArray out = m_prefix;
    const QByteArray eol = m_eol.toLatin1();
    // A line as read goes back in its own bytes and with its own line end (a file may mix them); only the
    // last line of a file that ends without one gets one, when something now follows it.
    bool open = false;
    const auto put = [&](const Line& line, const QString& text) {
        if (open)
            out += eol;
        open = false;
        if (!line.asRead) {
            out += text.toUtf8();
            out += eol;
            return;
        }
        out += line.bytes;
        out += line.eol;
        // A last line that ends in a lone CR gets its LF too: what follows must start a line of its own.
        open = !line.eol.endsWith('\n');
    };
    for (const auto& s : m_sections) {
        if (s.hasHeader)
            put(s.header, QLatin1Char('[') + s.name + QLatin1Char(']'));
        for (const auto& l : s.lines)
            put(l, l.isKey ? l.key + QLatin1Char('=') + l.value : l.raw);
    }
    if (!ReplaceFileContents(m_fileName, out)) {
        // The file is as it was; so is what this object reads from now on.
        m_sections = m_stored;
        sectionsChanged();
        m_dirty = false;
        throw Exception(QStringLiteral("Unable to write to %1").arg(m_fileName));
    }
    m_stored = m_sections;
    m_dirty = false;
    if (const SaveObserver& observer = saveObserver())
        observer(m_fileName);
}
