#pragma once
// A card as one JSON object: every field under its own name as its visible
// text, list fields as arrays of all their elements, Sex as "男" or "女".

#include "store/cardrecord.h"

#include <QJsonObject>

namespace velmora::cli {

QJsonObject cardToJson(const CardRecord& card);
// The same object as indented JSON text, fields in record order.
QByteArray cardToJsonText(const CardRecord& card);
// Missing fields are empty, a missing Sex is "女". Throws Failure on an unknown
// field, a value of the wrong kind, or more list elements than the field holds.
CardRecord cardFromJson(const QJsonObject& object);

} // namespace velmora::cli
