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
    m_dirty = false;
    QFile f(m_fileName);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QByteArray data = f.readAll();
    m_eol = data.contains("\r\n") ? QStringLiteral("\r\n") : QStringLiteral("\n");
    // Files written on Windows may be in the ANSI code page; take them as Latin-1 when not UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(data);
    if (utf8.hasError())
        text = QString::fromLatin1(data);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    Section current;
    current.hasHeader = false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString& raw = lines.at(i);
        if (i == lines.size() - 1 && raw.isEmpty())
            break; // the final line break
        const QString t = raw.trimmed();
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            if (current.hasHeader || !current.lines.isEmpty())
                m_sections.append(current);
            current = Section();
            current.name = t.mid(1, t.size() - 2).trimmed();
            continue;
        }
        Line line;
        line.raw = raw;
        const int eq = raw.indexOf(QLatin1Char('='));
        // A name of blanks only is no key; the line is kept as it stands like any unknown content.
        if (eq > 0 && !t.startsWith(QLatin1Char(';')) && !raw.left(eq).trimmed().isEmpty()) {
            line.isKey = true;
            line.key = raw.left(eq).trimmed();
            line.value = raw.mid(eq + 1).trimmed();
        }
        current.lines.append(line);
    }
    if (current.hasHeader || !current.lines.isEmpty())
        m_sections.append(current);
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
    for (int i = 0; i < m_sections.size(); ++i)
        if (m_sections.at(i).hasHeader && m_sections.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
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
    }
    Section& sec = m_sections[s];
    const int k = findKey(sec, key);
    if (k >= 0) {
        sec.lines[k].value = value;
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
    QString out;
    for (const auto& s : m_sections) {
        if (s.hasHeader)
            out += QLatin1Char('[') + s.name + QLatin1Char(']') + m_eol;
        for (const auto& l : s.lines)
            out += (l.isKey ? l.key + QLatin1Char('=') + l.value : l.raw) + m_eol;
    }
    if (!ReplaceFileContents(m_fileName, out.toUtf8())) {
        // The file is as it was; so is what this object reads from now on.
        m_sections = m_stored;
        m_dirty = false;
        throw Exception(QStringLiteral("Unable to write to %1").arg(m_fileName));
    }
    m_stored = m_sections;
    m_dirty = false;
    if (const SaveObserver& observer = saveObserver())
        observer(m_fileName);
}
