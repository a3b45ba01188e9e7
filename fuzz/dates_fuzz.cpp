// Any text as a birthday: a date is only ever a real calendar date with a
// four-digit year, and it reads the same in each written form the program
// accepts; an age is the difference of the years.
#include "fuzz/fuzzsupport.h"
#include "platform/dates.h"

#include <cstddef>
#include <cstdint>

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Half the inputs as UTF-8 (what a card's text looks like), half as UTF-16.
    QString text;
    if (size > 0 && data[0] & 1)
        text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    else if (size > 0)
        text = QString(reinterpret_cast<const QChar*>(data + 1), qsizetype((size - 1) / 2));
    const std::optional<QDate> d = parseDate(text);
    const QDate today(2024, 2, 29);
    const std::optional<int> age = ageFromBirthday(text, today);
    fuzz::check(d.has_value() == age.has_value(), "a birthday has an age without a date", text);
    if (!d)
        return 0;
    fuzz::check(d->isValid() && d->year() >= 0 && d->year() <= 9999, "not a real date", text);
    fuzz::check(*age == today.year() - d->year(), "the age is not the difference of the years", text);
    const QString forms[] = {
        d->toString(QStringLiteral("yyyy-M-d")),
        d->toString(QStringLiteral("yyyy/MM/dd")),
        d->toString(QStringLiteral("yyyy.M.dd")),
        d->toString(QStringLiteral("yyyy年M月d日")),
        QStringLiteral("  ") + d->toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" "),
    };
    for (const QString& f : forms)
        fuzz::check(parseDate(f) == d, "a written form of the date reads differently",
            text + QStringLiteral(" / ") + f);
    // Surrounding spaces change nothing.
    fuzz::check(parseDate(u' ' + text + u' ') == d, "surrounding spaces change the date", text);
    return 0;
}
