#pragma once

#include <QString>

#include <cstdint>
#include <random>

namespace calendartest {

// Random calendaring expressions, mostly well-formed and shaped like the structured editor's pages,
// with a share of invalid items, unsupported or unknown clauses and plain PL/SQL date expressions.
// The texts have no white space around "=", ";" and "," and start with a keyword (or PL/SQL).
class ExpressionGenerator
{
public:
    explicit ExpressionGenerator(uint32_t seed) : m_rng(seed) {}

    QString next();

    // The same expression with random white space (blanks, tabs, line breaks) around "=", ";" and ","
    // and random letter case.
    QString vary(const QString& text);

private:
    int uniform(int low, int high); // inclusive
    bool chance(int percent);
    QString dayItem(const QString& freq);
    QString numberList(int low, int high, bool mirrored, int maxItems);
    QString badNumber();

    std::mt19937 m_rng;
};

} // namespace calendartest
