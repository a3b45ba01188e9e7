#pragma once
// Whose birthday is today: every card below the Cards directory whose birthday
// has today's month and day.

#include "store/cardstore.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace velmora {

struct BirthdayEntry
{
    QString name; // "姓名": the visible text of Name
    bool man = false; // "性别"
    std::optional<int> age; // "年龄": today's year minus the birth year; none for a birthday without a year
    QString relation; // "关系": the folder's relation path
    CardRef ref; // the card; its record number is the entry's tag
    bool operator==(const BirthdayEntry&) const = default;
};

// True when the birthday text is a date, or a month and day without a year
// (`age` is then left alone), with today's month and day. Empty texts and
// texts that are no date never are.
bool hasBirthdayOn(const QString& birthday, const QDate& today, int* age = nullptr);

// The cards with a birthday today, folder by folder in walk order and by
// ascending record number within a folder. A folder that cannot be read is
// passed over with a line in `problems` that names it and says why.
// `onFolder` runs once per folder.
QList<BirthdayEntry> birthdaysToday(CardStore& store, const QDate& today,
    const std::function<void()>& onFolder = {}, QStringList* problems = nullptr);

} // namespace velmora
