#include "SpinEdit.h"

#include <QLineEdit>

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
    return QValidator::Acceptable;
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
    emit Exit();
}
