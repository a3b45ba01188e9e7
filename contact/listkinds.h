#pragma once
// The eight multi-valued contact lists of a card: their names, capacities and
// what "联络" does with an entry, and how a list is read from and written back
// into a record.

#include "store/cardrecord.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velmora {

enum class ContactUse {
    Dial, // the dial dialog with the entry
    Mail, // "mailto:" and the entry through the shell
    Open // the entry itself through the shell
};

struct ListKind
{
    QString name; // shown in the dialog and its messages, e.g. "私人电话"
    Field field;
    int capacity;
    ContactUse use;
};

const QList<ListKind>& listKinds();
// The kind of a list field; nullptr for a field that is no list.
const ListKind* listKindOf(Field field);
const ListKind* listKindNamed(const QString& name);

// The non-empty elements of the list field, in element order.
QStringList listEntries(const CardRecord& record, Field field);
// Writes entries from element 0 upward, each without surrounding spaces and
// cut to the element's width; the elements after the last entry become empty.
void storeListEntries(CardRecord& record, Field field, const QStringList& entries);

// "最多只能带5条私人电话"
QString listFullMessage(const ListKind& kind);
// "在下列框中输入私人电话"
QString listAddPrompt(const ListKind& kind);

} // namespace velmora
