#pragma once
// The pinyin of a Chinese name, from ICU's name transliteration
// ("Han-Latin/Names; Latin-ASCII"), which reads surnames as surnames
// (单 shan, 曾 zeng, 解 xie). Results are remembered per name for the run.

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

// The first letter of each space-separated word, "stf" for "shan tian fang".
QString pinyinInitials(QStringView pinyin);

// The family name within a name: its first two characters for the
// double-character surnames that the name transliteration knows (令狐, 万俟,
// 澹台, 长孙) when a given name follows, else its first character.
QString familyName(QStringView name);

// Fills an empty PinYin field from the Name; true when the card changed.
bool fillPinyin(CardRecord& card);

} // namespace velmora
