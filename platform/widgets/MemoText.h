#pragma once

#include <QString>

class QPlainTextEdit;

// A memo holds its lines with LF (and folds some characters), so a text loaded from the server
// would not go back as it came. This keeps the loaded text and gives it back byte for byte as long
// as the memo still shows what loading put there; a text the user changed goes as the memo has it.
class TMemoText
{
public:
    void Load(QPlainTextEdit* memo, const QString& serverText);
    QString Text(const QPlainTextEdit* memo) const;

private:
    QString m_loaded;
    QString m_shown;
};
