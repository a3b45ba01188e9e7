#pragma once
// Property and parameter names, upper-case. Inside vcard/ only.

#include <QString>
#include <QStringView>

namespace velmora::vcard {

// The name upper-cased (ASCII letters); the names met in nearly every card
// are shared copies of static text, so reading them allocates nothing.
QString upperAscii(QStringView s);

} // namespace velmora::vcard
