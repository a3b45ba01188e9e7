#pragma once
// Finding cards by a loose match on names, pinyin and addresses, exact parts
// of telephone and fax numbers, e-mail, sex and age. Shared by the search
// dialog and velmora-cli, so both give the same cards in the same order.

#include "search/cardscan.h"
#include "search/searchcache.h"
#include "store/cardentry.h"
#include "store/cardstore.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>

#include <functional>

namespace velmora {

// True when every character of the criterion occurs somewhere in the
// candidate, order and repetition ignored. An empty criterion gives true.
// Characters are compared exactly; callers lower-case where they want to.
bool containsEveryCharacter(QStringView candidate, QStringView criterion);

// The key filter of the age boxes: Backspace (8) and "0" to "9" pass, every
// other key becomes 0 (discarded).
int ageKeyFilter(int keyCode);

// The criteria as typed; the search removes surrounding spaces itself. An
// empty text imposes no condition.
struct SearchCriteria
{
    QString name; // TxtName
    QString pinYin; // TxtPinYin; a card without pinyin is matched by the pinyin of its name
    QString eName; // TxtEName
    QString webName; // TxtWebName
    QString note; // TxtNote
    QString address; // TxtLetter
    QString tele; // TxtTele
    QString fax; // TxtFax
    QString mail; // TxtMail
    QString sex; // CobSex: "男", "女" or empty
    QString ageFrom; // TxtAge, 0 when empty
    QString ageTo; // TxtAgeUP, 200 when empty
};

// The items of CobGroup.
QString allFoldersScopeText(); // "所有组中"
QString currentFolderScopeText(); // "在当前组中查找"

enum class SearchScope { AllFolders, CurrentFolder };

// The criteria prepared once for a whole search.
class CardMatcher final
{
public:
    CardMatcher(const SearchCriteria& criteria, const QDate& today);
    // Not for use from two threads at once: it remembers the birthdays it has read.
    bool matches(const SearchedCard& card) const;
    bool matches(const CardRecord& card) const { return matches(SearchedCard(card)); }

    int lowAge() const { return m_low; }
    int highAge() const { return m_high; }

    // One criterion text, with its bytes when it is plain ASCII, so that the
    // many fields that are ASCII too are tested without decoding them.
    struct Text
    {
        QString text;
        QByteArray ascii;
        bool isAscii = true;
        bool isEmpty() const { return text.isEmpty(); }
    };

private:
    bool ageInRange(const SearchedCard& card) const;

    Text m_name, m_pinYin, m_eName, m_webName, m_note, m_address, m_tele, m_fax, m_mail;
    int m_sex = 0; // 0 either, 1 man, 2 woman
    int m_low = 0;
    int m_high = 200;
    int m_todayYear;
    mutable BirthdayDates m_dates;
};

// The number an age box stands for: its leading digits (a bound above 255 is
// kept as typed), `fallback` when it has none.
int ageBound(const QString& text, int fallback);

// The search's entry for a matching card: its Name alone as the text.
CardEntry searchEntry(const SearchedCard& card, const QString& folder, int record);

// The whole search. AllFolders: every folder below the Cards directory, in
// walk order. CurrentFolder: `currentFolder` alone (nothing when it is empty).
// `onFolder` runs once per folder walked and searched (the dialog lets its
// events run there). `problems` gets a line for each folder that could not be read.
QList<CardEntry> searchCards(CardStore& store, const SearchCriteria& criteria, SearchScope scope,
    const QString& currentFolder, const QDate& today, const std::function<void()>& onFolder = {},
    QStringList* problems = nullptr);

} // namespace velmora
