#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

// The rules of the prize fields, shared by the prize settings panel, the add-prize dialog and the
// supplementary prize: validation in a fixed order and the texts of the range rule.
namespace PrizeForm {

// The winners and batches boxes take 6 digits; the added places of a supplementary prize 5.
constexpr int countDigits = 6;
constexpr qint64 maxCount = 999999;
constexpr int topUpDigits = 5;

enum class Field { AwardName, Winners, Batches, PrizeName, Bound2 };

struct Input {
    QString awardName;
    QString winners;
    QString batches;
    QString prizeName;
    bool hasPicture = false;
    int rangeType = 0;
    QString bound1;
    QString bound2;
};

struct Values {
    QString awardName;    // trimmed
    qint64 winners = 0;
    qint64 batches = 0;
    QString prizeName;    // trimmed
    int rangeType = 0;
    qint64 bound1 = 0;
    qint64 bound2 = 0;
};

struct Problem {
    QString message;
    Field field;
};

enum class NameRule {
    NameOrPicture,     // prize settings and add-prize: a prize name or a picture
    NameRequired       // supplementary prize: no picture, so a prize name
};

// The first failed check with its message and the box to focus, or the values to store.
std::optional<Problem> validate(const Input& input, NameRule rule, Values& out);

// A whole number of at most maxCount; nullopt for empty or non-numeric text. tooLarge is set when the
// digits stand for more than maxCount (nothing is ever wrapped).
std::optional<qint64> parseCount(const QString& text, bool* tooLarge = nullptr);

// The entries of the range drop-down; their position is RangeType.
QStringList rangeEntries();
// The entries of the choice for a range with too few people left; their position is RangeOnly.
QStringList shortfallEntries();
// The "区分编号范围" column text and its colour (invalid for the list's own colour). "介于" excludes both
// bounds, and the text says so; a range drawn only inside says that too.
QString rangeText(int rangeType, qint64 bound1, qint64 bound2, int rangeOnly = 0);
QColor rangeColor(int rangeType);
// How many bound boxes a range type shows: 0, 1 or 2.
int boundCount(int rangeType);

// "重复中奖" column: "是" in red when earlier winners may win again, else "否" in green.
QString repeatText(int isReLuck);
QColor repeatColor(int isReLuck);

}
