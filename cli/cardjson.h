#pragma once
// A card as one JSON object: every field under its own name as its visible
// text, list fields as arrays of all their elements, Sex as "男" or "女".

#include "store/cardrecord.h"

#include <QJsonObject>

namespace velmora::cli {

QJsonObject cardToJson(const CardRecord& card);
// The same object as indented JSON text, fields in record order, then the
// card's UID as "uid" when one is given.
QByteArray cardToJsonText(const CardRecord& card, const QString& uid = {});
// Missing fields are empty, a missing Sex is "女"; "uid" is no field (the
// caller reads it, see store/carduids.h). Throws Failure on an unknown
// field, a value of the wrong kind, or more list elements than the field holds.
// `warnings` gets one line for each field whose stored text differs from the
// value given: cut to the field's width, characters code page 936 cannot hold
// (U+FFFD, from bytes that were not UTF-8, among them) stored as "?", a NUL
// ending the text early, or a key given twice in different letter case.
CardRecord cardFromJson(const QJsonObject& object, QStringList* warnings = nullptr);

} // namespace velmora::cli
