#pragma once

#include <QAbstractSpinBox>

// An integer spin edit with the original control's semantics, which Qt's QSpinBox does not have:
// any typed integer stays as typed (1000 in a 1..999 edit reads 1000 until corrected), a value
// written from code is clamped into the range, and a text that is no integer reads as the minimum.
class TSpinEdit : public QAbstractSpinBox
{
    Q_OBJECT
public:
    explicit TSpinEdit(QWidget* parent = nullptr);

    // The typed number, or MinValue when the text is no integer.
    int Value() const;
    // Clamped into MinValue..MaxValue.
    void SetValue(int value);

    int MinValue() const { return m_min; }
    int MaxValue() const { return m_max; }
    // The range limits only what is written and stepped; the text is left as it is.
    void SetMinValue(int value) { m_min = value; }
    void SetMaxValue(int value) { m_max = value; }

    // Keeps what is typed within the range: a number that typing on cannot bring into it is refused,
    // and one left outside it is clamped when the edit is left. Off by default, where the owner
    // reads a typed number outside the range as typed (and refuses it itself).
    void SetStrictRange(bool strict) { m_strict = strict; }
    bool StrictRange() const { return m_strict; }

    QString Text() const;
    // As if typed: the text is not checked against the range.
    void SetText(const QString& text);

    void stepBy(int steps) override;
    // Wide enough for the widest number of the range.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QValidator::State validate(QString& input, int& pos) const override;

signals:
    // The text changed, by the user or from code (the original OnChange).
    void Change();
    // The edit lost the focus (the original OnExit).
    void Exit();

protected:
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int m_min = 0;
    int m_max = 100;
    bool m_strict = false;
};
