#include "search/birthdays.h"

#include "platform/dates.h"
#include "platform/paths.h"
#include "search/cardscan.h"
#include "store/cardfolders.h"

namespace velmora {

bool hasBirthdayOn(const QString& birthday, const QDate& today, int* age)
{
    const std::optional<QDate> d = parseDate(birthday);
    if (!d || d->month() != today.month() || d->day() != today.day())
        return false;
    if (age)
        *age = today.year() - d->year();
    return true;
}

QList<BirthdayEntry> FillBirthdayList(
    CardStore& store, const QDate& today, const std::function<void()>& onFolder)
{
    QList<BirthdayEntry> out;
    const QString cards = store.cardsPath();
    const QStringList folders = walkCardFolders(cards, onFolder);
    BirthdayDates dates;
    for (const QString& f : folders) {
        if (onFolder)
            onFolder();
        const QString folder = withSlash(f);
        const QString relation = relationPath(cards, folder);
        scanFolderCards(store, folder, [&](int record, const CardRecord& card) {
            const std::optional<QDate> d = dates.of(card);
            if (d && d->month() == today.month() && d->day() == today.day())
                out.append(BirthdayEntry { card.text(Field::Name), card.sex(), today.year() - d->year(),
                    relation, CardRef { folder, record } });
        });
    }
    return out;
}

} // namespace velmora
