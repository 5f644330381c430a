#include "SpinEdit.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <algorithm>

TSpinEdit::TSpinEdit(QWidget* parent) : QAbstractSpinBox(parent)
{
    lineEdit()->setText(QStringLiteral("0"));
    connect(lineEdit(), &QLineEdit::textChanged, this, [this]() { emit Change(); });
}

int TSpinEdit::Value() const
{
    bool ok = false;
    const int v = Text().trimmed().toInt(&ok);
    return ok ? v : m_min;
}

void TSpinEdit::SetValue(int value)
{
    // Written with max before min, so that an inverted range still yields one definite value.
    SetText(QString::number(std::max(m_min, std::min(value, m_max))));
}

QString TSpinEdit::Text() const
{
    return lineEdit()->text();
}

void TSpinEdit::SetText(const QString& text)
{
    lineEdit()->setText(text);
}

void TSpinEdit::stepBy(int steps)
{
    const qint64 next = qint64(Value()) + steps;
    SetValue(int(std::clamp<qint64>(next, m_min, m_max)));
    lineEdit()->selectAll();
}

QValidator::State TSpinEdit::validate(QString& input, int& pos) const
{
    // Digits and signs only, as the original's key filter; whether it is a number is decided on read.
    for (const QChar c : input)
        if (!c.isDigit() && c != u'-' && c != u'+' && c != u' ')
            return QValidator::Invalid;
    if (!m_strict)
        return QValidator::Acceptable;
    bool ok = false;
    const qlonglong n = input.trimmed().toLongLong(&ok);
    if (!ok)
        return QValidator::Intermediate;
    // More digits only take a number further from zero.
    if ((n > m_max && n > 0) || (n < m_min && n < 0))
        return QValidator::Invalid;
    return n < m_min || n > m_max ? QValidator::Intermediate : QValidator::Acceptable;
}

QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const
{
    StepEnabled e = StepNone;
    const int v = Value();
    if (v < m_max)
        e |= StepUpEnabled;
    if (v > m_min)
        e |= StepDownEnabled;
    return e;
}

void TSpinEdit::focusOutEvent(QFocusEvent* event)
{
    QAbstractSpinBox::focusOutEvent(event);
    bool ok = false;
    const qlonglong n = Text().trimmed().toLongLong(&ok);
    if (m_strict && ok && (n < m_min || n > m_max))
        SetValue(n < m_min ? m_min : m_max);
    emit Exit();
}

QSize TSpinEdit::sizeHint() const
{
    // The base class sizes for a value text it does not have; ours is the range's widest number.
    ensurePolished();
    const QFontMetrics fm = fontMetrics();
    const int w = std::max(fm.horizontalAdvance(QString::number(m_min)), fm.horizontalAdvance(QString::number(m_max))) +
                  fm.horizontalAdvance(u' ') + 2;
    QStyleOptionSpinBox opt;
    initStyleOption(&opt);
    return style()->sizeFromContents(QStyle::CT_SpinBox, &opt, QSize(w, lineEdit()->sizeHint().height()), this);
}

QSize TSpinEdit::minimumSizeHint() const
{
    return sizeHint();
}
