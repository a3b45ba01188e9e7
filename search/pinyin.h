#pragma once
// The pinyin of a Chinese name, from ICU's name transliteration
// ("Han-Latin/Names", tones removed), which reads surnames as surnames (单
// shan, 曾 zeng, 解 xie), with the readings of data/names/surnames.tsv over
// it: two-character surnames (欧阳), surnames ICU reads otherwise (朴 piao),
// words of given names (重阳 chong). ü is written v, as users type it.
// Results are remembered per name for the run.

#include "store/cardrecord.h"

#include <QString>
#include <QStringView>

namespace velmora {

// True when the text holds at least one Han character.
bool hasHan(QStringView text);

// The pinyin of a name: lower-case ASCII syllables separated by single
// spaces, "shan tian fang". Characters other than Han pass through as ICU
// gives them. Empty when the name holds no Han character.
QString pinyinOfName(QStringView name);

// The first letter of each syllable: "stf" for "shan tian fang", "syw" for
// "Song Yuwei", "oynn" for "Ouyang Nana". A word that is no pinyin gives its
// first letter.
QString pinyinInitials(QStringView pinyin);

// The family name within a name: its first two characters for the
// two-character surnames (the table's and those the name transliteration
// knows: 欧阳, 司马, 令狐, ...) when a given name follows, else its first character.
QString familyName(QStringView name);

// Fills an empty PinYin field from the Name; true when the card changed.
bool fillPinyin(CardRecord& card);

} // namespace velmora
