#include "MemoText.h"

#include <QPlainTextEdit>

void TMemoText::Load(QPlainTextEdit* memo, const QString& serverText)
{
    QString shown = serverText;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(u'\r', u'\n');
    memo->setPlainText(shown);
    m_loaded = serverText;
    // What the memo reads back, not what was put in: the comparison must see the memo's own folding.
    m_shown = memo->toPlainText();
}

QString TMemoText::Text(const QPlainTextEdit* memo) const
{
    const QString now = memo->toPlainText();
    return now == m_shown ? m_loaded : now;
}
