#include "search/birthdays.h"

#include "platform/dates.h"
#include "platform/errors.h"
#include "platform/paths.h"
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

QList<BirthdayEntry> FillBirthdayList(CardStore& store, const QDate& today, const std::function<void()>& onFolder)
{
    QList<BirthdayEntry> out;
    const QString cards = store.cardsPath();
    const QStringList folders = walkCardFolders(cards, onFolder);
    CardRecord& card = store.current();
    for (const QString& f : folders) {
        if (onFolder)
            onFolder();
        const QString folder = withSlash(f);
        QList<int> numbers;
        QString crd;
        try {
            numbers = store.listCards(folder);
            if (numbers.isEmpty())
                continue;
            crd = store.crdFile(folder);
        } catch (const FileError&) {
            continue;
        }
        const QString relation = relationPath(cards, folder);
        for (int n : numbers) {
            try {
                CardStore::readRecord(crd, n, card);
            } catch (const FileError&) {
                continue;
            }
            int age = 0;
            if (hasBirthdayOn(card.text(Field::Birthday), today, &age))
                out.append(BirthdayEntry{card.text(Field::Name), card.sex(), age, relation, CardRef{folder, n}});
        }
    }
    return out;
}

} // namespace velmora
