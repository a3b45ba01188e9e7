#pragma once
// What the card manager's command line asks for.

#include <QStringList>

namespace velmora {

// True when the command line, joined, is "newcard" (case, a NUL cut and
// surrounding spaces ignored): the program then starts with a new card.
bool isNewCardCommandLine(const QStringList& arguments);

} // namespace velmora
