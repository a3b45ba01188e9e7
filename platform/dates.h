#pragma once
// The one date parser of the program, for birthdays and ages.

#include <QDate>
#include <QString>

#include <optional>

namespace velmora {

// A real calendar date written as year, month and day with "-", "/" or "."
// between them, or as "YYYY年M月D日"; four-digit year, one- or two-digit month
// and day; surrounding spaces ignored.
std::optional<QDate> parseDate(const QString& text);

// Age in whole years as the card shows it: today's year minus the birth year.
inline int ageOn(const QDate& born, const QDate& today)
{
    return today.year() - born.year();
}
std::optional<int> ageFromBirthday(const QString& birthday, const QDate& today);

// A birthday without a year: "--MM-DD" (the form the program stores), "--MMDD"
// or "M月D日"; surrounding spaces ignored. 02-29 is one.
struct MonthDay
{
    int month = 0;
    int day = 0;
    bool operator==(const MonthDay&) const = default;
};
std::optional<MonthDay> parseYearless(const QString& text);
// The stored form, "--04-15".
QString yearlessText(MonthDay md);
// The month and day of a birthday with or without a year.
std::optional<MonthDay> birthdayMonthDay(const QString& text);

} // namespace velmora
