#include "search/birthdays.h"

#include "platform/dates.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "search/cardscan.h"
#include "search/searchcache.h"
#include "store/cardfolders.h"
#include "store/folderwalk.h"

namespace velmora {

namespace {
// A birthday of 29 February matches only when today is 29 February too, so in leap years alone.
bool bornOnThisDay(const std::optional<QDate>& born, const QDate& today)
{
    return born && born->month() == today.month() && born->day() == today.day();
}
} // namespace

bool hasBirthdayOn(const QString& birthday, const QDate& today, int* age)
{
    const std::optional<QDate> d = parseDate(birthday);
    if (!d) {
        const std::optional<MonthDay> md = parseYearless(birthday);
        return md && md->month == today.month() && md->day == today.day();
    }
    if (!bornOnThisDay(d, today))
        return false;
    if (age)
        *age = ageOn(*d, today);
    return true;
}

QList<BirthdayEntry> birthdaysToday(
    CardStore& store, const QDate& today, const std::function<void()>& onFolder, QStringList* problems)
{
    QList<BirthdayEntry> out;
    const QString cards = store.existingCardsPath();
    const QStringList folders = walkCardFolders(cards, onFolder, problems);
    SearchCache cache(SearchCache::directory(), cards, SearchCache::Reach::WholeStore);
    BirthdayDates dates;
    for (const QString& f : folders) {
        if (onFolder)
            onFolder();
        const QString folder = withSlash(f);
        const QString relation = relationPath(cards, folder);
        const qsizetype before = out.size();
        try {
            cache.forEachCard(CardFolder(folder), [&](int record, const SearchedCard& card) {
                const std::optional<QDate> d = dates.of(card);
                if (bornOnThisDay(d, today)) {
                    out.append(BirthdayEntry { card.text(Field::Name), card.sex(), ageOn(*d, today), relation,
                        CardRef { folder, record } });
                } else if (!d) {
                    const std::optional<MonthDay> md = dates.yearlessOf(card);
                    if (md && md->month == today.month() && md->day == today.day())
                        out.append(BirthdayEntry { card.text(Field::Name), card.sex(), std::nullopt, relation,
                            CardRef { folder, record } });
                }
            });
        } catch (const FileError& e) {
            out.resize(before);
            if (problems)
                problems->append(
                    QStringLiteral("无法读取名片夹“%1”：%2")
                        .arg(relation.isEmpty() ? QStringLiteral("我的名片夹") : relation, e.description()));
        }
    }
    cache.finish();
    return out;
}

} // namespace velmora
