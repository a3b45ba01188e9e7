#pragma once
// The texts that values of an imported vCard become in the card's fields.
// Inside vcard/ only.

#include "vcard/vcardsyntax.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace velmora::vcard {

// Whether the text holds a CJK character (or any from U+2E80 up).
bool hasCjk(const QString& t);
// The parts trimmed, the empty ones left out, joined by `sep`.
QString joinParts(const QStringList& parts, const QString& sep);
// The parts of an ADR value, each part's list values (split at unescaped
// commas) joined by a space; an escaped comma is a comma. 2.1 has no lists.
QStringList addressParts(const QString& value, Version v);
// An address in one text: Chinese addresses from the largest place down,
// others in their own order with commas.
QString addressText(const QStringList& c);
// A URL as stored: the characters the writer percent-encodes for readers of
// text values (",", ";", "\\", line breaks) as themselves again.
QString uriValue(QString value);
// A TEL value as a number to store: a tel: URI's parameters dropped but its
// extension kept, "010-12345678转102".
QString telephoneText(const QString& value);
// "YYYYMMDD" or "YYYY-MM-DD", with or without a time after "T"; other texts as written.
QString isoBirthday(const QString& value);
// The bytes of an embedded photo; `uri` gets the address of one that is not embedded.
QByteArray photoBytes(const Property& p, QString* uri);

} // namespace velmora::vcard
