/*
 * Turns each card into one lower-case string of keys, so that finding is a plain substring test on
 * that string. QuickFindIndex::build empties the index, walks the folders and passes each card to
 * add, which appends its entry and its keys at the same place in two parallel lists. find and
 * findPlaces then scan the keys and use those places, without reading the disk again.
 * quickFindMatches makes the same test for a single card without an index, building its keys on
 * each call.
 */
#include "search/quickfind.h"

#include "platform/paths.h"
#include "search/pinyin.h"
#include "store/cardfolders.h"
#include "store/folderwalk.h"

namespace velmora {

namespace {

// Keeps neighbouring keys apart: without it, typed text could match across the end of one key and
// the start of the next.
constexpr QChar KeyEnd = QChar(0x1F);

void addKey(QString& keys, const QString& text)
{
    if (text.isEmpty())
        return;
    keys += text;
    keys += KeyEnd;
}

QString withoutSpaces(QString s)
{
    s.remove(u' ');
    return s;
}

QString digitsOnly(const QString& s)
{
    QString out;
    for (QChar c : s)
        if (c.isDigit())
            out += c;
    return out;
}

} // namespace

QString quickFindKeys(const CardRecord& card)
{
    QString keys;
    const QString name = card.text(Field::Name);
    addKey(keys, name);
    addKey(keys, card.text(Field::EnglishName));
    addKey(keys, card.text(Field::Nickname));

    const QString stored = card.text(Field::NamePinyin);
    // The name is transliterated only when the stored pinyin is empty or has no spaces. A stored
    // "shantianfang" stays the pinyin key, while "shan tian fang" derived from the name gives the
    // initials "stf".
    const QString derived = stored.isEmpty() || !stored.contains(u' ') ? pinyinOfName(name) : QString();
    const QString pinyin = stored.isEmpty() ? derived : stored;
    addKey(keys, pinyin);
    if (pinyin.contains(u' '))
        addKey(keys, withoutSpaces(pinyin));
    // Initials need word boundaries; a stored pinyin written as one word takes them from the name.
    addKey(keys, pinyinInitials(pinyin.contains(u' ') ? pinyin : derived));

    for (Field f :
        { Field::Mobile, Field::Fax, Field::Phone, Field::Pager, Field::CompanyPhone, Field::CompanyFax }) {
        for (int i = 0; i < fieldInfo(f).count; ++i) {
            const QString t = card.text(f, i);
            if (t.isEmpty())
                continue;
            addKey(keys, t);
            // A number stored as "138-0013" also gets the key "1380013", so it is found typed with
            // or without its separators.
            const QString digits = digitsOnly(t);
            if (digits != t)
                addKey(keys, digits);
        }
    }
    for (Field f : { Field::Email, Field::CompanyEmail })
        for (int i = 0; i < fieldInfo(f).count; ++i)
            addKey(keys, card.text(f, i));
    return keys.toLower();
}

QString quickFindNeedle(QStringView typed)
{
    return trimSpaces(typed).toLower();
}

bool quickFindKeysMatch(QStringView keys, QStringView needle)
{
    if (keys.contains(needle))
        return true;
    bool digit = false;
    QString digits;
    for (QChar c : needle) {
        if (c >= u'0' && c <= u'9') {
            digit = true;
            digits += c;
        } else if (!QStringView(u" -+().").contains(c)) {
            return false;
        }
    }
    // With no digit in the needle, the empty digit string would match every card. Equal sizes mean
    // nothing was stripped, so the search above has already failed for the same text.
    return digit && digits.size() != needle.size() && keys.contains(digits);
}

bool quickFindMatches(const CardRecord& card, QStringView typed)
{
    const QString needle = quickFindNeedle(typed);
    return needle.isEmpty() || quickFindKeysMatch(quickFindKeys(card), needle);
}

QStringList folderAndBelow(const QString& folder)
{
    if (trimSpaces(folder).isEmpty())
        return {};
    QStringList out { withSlash(folder) };
    for (const QString& f : walkCardFolders(withSlash(folder)))
        out << withSlash(f);
    return out;
}

QStringList allCardFolders(CardStore& store)
{
    return folderAndBelow(store.cardsPath());
}

void QuickFindIndex::clear()
{
    m_folders.clear();
    m_entries.clear();
    m_keys.clear();
}

void QuickFindIndex::build(const QStringList& folders,
    const std::function<void(const CardEntry& entry, const CardRecord& card)>& onCard)
{
    clear();
    m_folders = folders;
    for (const QString& folder : folders) {
        try {
            CardFolder(folder).forEachCard([&](int record, const CardRecord& card) {
                add(CardEntry { cardListText(card), CardRef { folder, record }, card.sex() }, card);
                // The entry passed is the one add has just appended; the next append may move it,
                // so a callback must copy what it keeps.
                if (onCard)
                    onCard(m_entries.last(), card);
            });
        } catch (const FileError&) {
            // A folder that cannot be read has no cards to find.
        }
    }
}

void QuickFindIndex::add(const CardEntry& entry, const CardRecord& card)
{
    m_entries.append(entry);
    m_keys.append(quickFindKeys(card));
}

QList<CardEntry> QuickFindIndex::find(QStringView typed) const
{
    // An empty needle takes the whole list at once instead of collecting it place by place.
    if (quickFindNeedle(typed).isEmpty())
        return m_entries;
    QList<CardEntry> out;
    for (qsizetype i : findPlaces(typed))
        out.append(m_entries[i]);
    return out;
}

QList<qsizetype> QuickFindIndex::findPlaces(QStringView typed) const
{
    const QString needle = quickFindNeedle(typed);
    QList<qsizetype> out;
    for (qsizetype i = 0; i < m_keys.size(); ++i)
        if (needle.isEmpty() || quickFindKeysMatch(m_keys[i], needle))
            out.append(i);
    return out;
}

} // namespace velmora
