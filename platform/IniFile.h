#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// A Windows-style ini file: sections and keys compared without regard to case, file order and
// unknown lines kept, section names written as they are (blanks included), CR LF and LF both read.
// The file is read as UTF-8; bytes that are no UTF-8 read as U+FFFD. A file without a single UTF-8
// sequence but with bytes above 127 was written in a Windows code page and is read as Latin-1. Whatever
// the file holds, a line the program did not change is written back byte for byte (with its own line
// end, and the byte order marks in front of the first line); a line the program writes is UTF-8.
// Every write goes to disk at once, as the original profile functions did, unless the caller groups
// its writes between BeginUpdate and EndUpdate; each save replaces the file in one atomic step and
// a save that fails raises Exception, leaves the file as it was and gives back what the file holds.
// A section name, key or value the file could not give back as written (a line break, a key with
// "=") is refused with Exception before anything changes.
class TIniFile
{
public:
    explicit TIniFile(QString fileName);

    QString FileName() const { return m_fileName; }
    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    QStringList ReadSections() const;
    QStringList ReadSection(const QString& section) const; // key names in file order
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);
    // Gives a section another spelling in place (its keys and position kept); does nothing when
    // the section is missing.
    void RenameSection(const QString& section, const QString& newName);

    // Between BeginUpdate and the matching EndUpdate the writes stay in memory; the outermost
    // EndUpdate saves them all at once (raising when that fails). An update that is never ended
    // leaves the file as it was.
    void BeginUpdate();
    void EndUpdate();

    // Re-reads the file (another writer may have changed it).
    void Reload();

    // Called with the file name after every save of any ini file; for tests that watch how often
    // the program writes. Returns the previous observer.
    using SaveObserver = std::function<void(const QString& fileName)>;
    static SaveObserver SetSaveObserver(SaveObserver observer);

private:
    // A line as read is written back in the bytes it was read from; a line written by the program is
    // written from its text.
    struct Line
    {
        QString raw;      // the line as read; for lines that are not key=value (comments, blanks) all there is
        QByteArray bytes; // as read, without the line end
        QByteArray eol;   // the line end as read: CR LF, LF, or none for a last line without one
        QString key;      // empty for such lines
        QString value;
        bool isKey = false;
        bool asRead = false;
    };
    struct Section
    {
        QString name;
        bool hasHeader = true; // lines before the first header live in a nameless section
        Line header;           // the header line as read; asRead false once the program names the section
        QVector<Line> lines;
    };

    int findSection(const QString& name) const;
    void sectionsChanged();
    int findKey(const Section& s, const QString& key) const;
    void checkStorable(const QString& section, const QString& key, const QString& value) const;
    void changed(); // saves now, or at the end of the open update
    void save();

    QString m_fileName;
    int m_updateDepth = 0;
    bool m_dirty = false;
    QString m_eol = QStringLiteral("\n"); // for the lines the program writes
    QByteArray m_prefix;                  // the byte order marks the file starts with
    QVector<Section> m_sections;
    QVector<Section> m_stored; // as the file holds them: read or last saved
    // The first section of each name, by its case-folded name; made again when sections go or change name.
    mutable QHash<QString, int> m_index;
    mutable bool m_indexed = false;
};
