#include "SynMemo.h"

#include "SqlHighlighter.h"

#include <QFontDatabase>

TSynMemo::TSynMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setFamilies({QStringLiteral("Courier New"), f.family()});
    f.setPixelSize(13);
    setFont(f);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    m_highlighter = new SqlHighlighter(document());
}
