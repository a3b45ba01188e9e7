/*
 * Joins the arguments after the program name with spaces, so "new" "card" becomes "new card" and
 * fails.
 */
#include "shell/commandline.h"

#include "store/cardrecord.h"

namespace velmora {

bool isNewCardCommandLine(const QStringList& arguments)
{
    QString line = arguments.mid(1).join(u' ').toLower();
    const qsizetype nul = line.indexOf(QChar(0));
    if (nul >= 0)
        line.truncate(nul);
    return trimSpaces(line) == u"newcard";
}

} // namespace velmora
