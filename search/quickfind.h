#pragma once
// Find as you type: the cards of some folders are read once into an index of
// their searchable texts; every keystroke then filters the index in memory.
// A card matches when its name, English name, web name, pinyin, pinyin
// initials, a telephone number or an e-mail address contains the typed text,
// letter case ignored. A card without pinyin is found by the pinyin of its
// name, and by the initials of that pinyin.

#include "store/cardentry.h"
#include "store/cardfolder.h"
#include "store/cardstore.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

namespace velmora {

// The searchable texts of a card, lower-cased, each ended by U+001F.
QString quickFindKeys(const CardRecord& card);
// The typed text as it is looked for: spaces at both ends removed, lower-cased.
QString quickFindNeedle(QStringView typed);
// True when the card's keys hold the needle. A needle of telephone digits
// and separators (space, "-", "+", "(", ")", ".") also matches by its
// digits alone: "138 0013" finds 13800138000.
bool quickFindKeysMatch(QStringView keys, QStringView needle);
// True when the card matches the typed text; an empty text matches every card.
bool quickFindMatches(const CardRecord& card, QStringView typed);

// The folder and every folder below it, in walk order.
QStringList folderAndBelow(const QString& folder);
// Every card folder: the Cards directory itself, then the walk below it.
QStringList allCardFolders(CardStore& store);

class QuickFindIndex final
{
public:
    // Reads every card of the folders (paths ending in the separator), in
    // order; `onCard` sees each card as it is added (the window keeps its table row).
    void build(const QStringList& folders,
        const std::function<void(const CardEntry& entry, const CardRecord& card)>& onCard = {});
    void clear();
    void add(const CardEntry& entry, const CardRecord& card);

    // The entries of the matching cards, in index order; every entry for an empty text.
    QList<CardEntry> find(QStringView typed) const;
    // Their places in the index, the order of `add`.
    QList<qsizetype> findPlaces(QStringView typed) const;
    const CardEntry& entry(qsizetype place) const { return m_entries.at(place); }
    qsizetype size() const { return m_entries.size(); }
    const QStringList& folders() const { return m_folders; }

private:
    QStringList m_folders;
    QList<CardEntry> m_entries;
    QList<QString> m_keys;
};

} // namespace velmora
