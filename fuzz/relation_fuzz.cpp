// Relation paths, the folder names the CLI and the search print: any text
// names a folder inside the Cards directory or nothing, and a folder whose
// names can be created is named by its relation path and found again by it.
#include "fuzz/fuzzsupport.h"
#include "platform/paths.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>

using namespace velmora;

namespace {

// What a folder's name may be where the program creates it.
bool creatable(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(u'\\')
        && !name.contains(QChar(0)) && !name.startsWith(u' ') && !name.endsWith(u' ');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString cards = QStringLiteral("/home/user/Velmora/Cards/");
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    QString folder;
    if (folderFromRelation(cards, text, &folder)) {
        fuzz::check(
            folder.startsWith(cards) && folder.endsWith(u'/'), "a relation leads outside Cards", text);
        const QStringList names = folder.mid(cards.size()).split(u'/', Qt::SkipEmptyParts);
        for (const QString& n : names)
            fuzz::check(n != u"." && n != u"..", "a relation steps out of the tree", text);
        fuzz::check(
            !folder.mid(cards.size()).contains(QStringLiteral("//")), "an empty name in the folder", text);
    }

    // The text's parts (between "|") as the names of a folder path.
    QStringList names = text.split(u'|');
    names.removeIf([](const QString& n) { return !creatable(n); });
    const QString path = names.isEmpty() ? cards : cards + names.join(u'/') + u'/';
    const QString relation = relationPath(cards, path);
    fuzz::check(relation == names.join(u'\\'), "a relation path differs from the names", relation);
    QString found;
    fuzz::check(folderFromRelation(cards, relation, &found) && found == path,
        "a relation path names another folder", relation + QStringLiteral(" -> ") + found);
    // "/" between names works as "\" does; so does a missing or an extra end.
    fuzz::check(folderFromRelation(cards, names.join(u'/') + u'/', &found) && found == path,
        "a relation with \"/\" names another folder", relation);
    fuzz::check(relationPath(cards.chopped(1), path.chopped(names.isEmpty() ? 0 : 1)) == relation,
        "the relation path depends on a trailing separator", relation);
    return 0;
}
