#pragma once
// One card as one vCard (4.0 by default, 3.0 on request): UTF-8, CR LF,
// folded lines. Every field of the card has a home, so that reading the
// vCard back gives the same card; the relation path of its folder becomes
// CATEGORIES, its photo is embedded.

#include "store/cardrecord.h"
#include "vcard/vcardsyntax.h"

#include <QByteArray>
#include <QString>

#include <utility>

namespace velmora::vcard {

// What a vCard tells of a card that its fields do not hold (store/carduids.h).
struct CardIdentity
{
    QString uid; // empty for none
    QString family; // the family name the card came with; empty: the name's own
    bool sexUnknown = false; // it came without a sex: no GENDER while it is still a man
};

// The card's vCard. `photo` is the content of the card's photo file (empty
// for none); `relation` the relation path of its folder (empty for none).
QByteArray writeVcard(const CardRecord& card, Version version, const QString& relation = {},
    const QByteArray& photo = {}, const CardIdentity& identity = {});

// Whether a 3.0 vCard carries the English name as a NICKNAME of its own,
// after the card's nickname: FN holds the other name.
inline bool englishNameAsNickname(Version version, const QString& name, const QString& ename)
{
    return version != Version::V40 && !name.isEmpty() && !ename.isEmpty() && name != ename;
}

// An English name as N's family and given names: "Mary Jones" and "Jones, Mary" both Jones; Mary.
QStringList westernNameParts(const QString& name);

// The MIME type of a photo file's content ("image/jpeg"); empty when it is no picture.
QString photoMimeType(const QByteArray& photo);

// The names of the properties that carry the fields no vCard property carries.
namespace xprop {
inline constexpr char16_t EName[] = u"X-VELMORA-ENAME"; // 3.0 only; 4.0 has a second FN
inline constexpr char16_t Birthday[] = u"X-VELMORA-BIRTHDAY"; // a birthday text as stored
inline constexpr char16_t Nation[] = u"X-VELMORA-NATION";
inline constexpr char16_t Icq[] = u"X-VELMORA-ICQ";
inline constexpr char16_t Oicq[] = u"X-VELMORA-OICQ";
inline constexpr char16_t Blood[] = u"X-VELMORA-BLOOD";
inline constexpr char16_t Speciality[] = u"X-VELMORA-SPECIALITY";
inline constexpr char16_t Hobbies[] = u"X-VELMORA-HOBBIES";
inline constexpr char16_t HomeRoute[] = u"X-VELMORA-HOME-ROUTE";
inline constexpr char16_t WorkRoute[] = u"X-VELMORA-WORK-ROUTE";
inline constexpr char16_t Head[] = u"X-VELMORA-COMPANY-HEAD";
inline constexpr char16_t TaxNumber[] = u"X-VELMORA-TAX-NUMBER";
inline constexpr char16_t Bank[] = u"X-VELMORA-BANK";
inline constexpr char16_t BankAccount[] = u"X-VELMORA-BANK-ACCOUNT";

// The fields that go into one extension property each, as they are stored;
// the writer and the reader both take them from here.
inline constexpr std::pair<const char16_t*, Field> plainFields[] = {
    { Nation, Field::Nationality },
    { Blood, Field::BloodType },
    { Icq, Field::IcqNumber },
    { Oicq, Field::OicqNumber },
    { Speciality, Field::Specialities },
    { Hobbies, Field::Hobbies },
    { HomeRoute, Field::BusRoute },
    { WorkRoute, Field::CompanyBusRoute },
    { Head, Field::CompanyHead },
    { TaxNumber, Field::CompanyTaxNumber },
    { Bank, Field::CompanyBank },
    { BankAccount, Field::CompanyAccount },
};
} // namespace xprop

} // namespace velmora::vcard
