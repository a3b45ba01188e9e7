#pragma once
// Envelope labels: eight lines per card with the postal code, the address and
// the recipient's name, closed by a line of ten "…".

#include "store/cardentry.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace velmora {

// The eight lines of one card's label.
QStringList labelLines(const CardRecord& card);

// The labels of the cards the entries name, in their order, encoded like card
// text; with `asListed` each card is checked as the card text's are.
void writeLabels(QByteArray& out, CardStore& store, const QList<CardEntry>& entries, bool asListed = false);

} // namespace velmora
