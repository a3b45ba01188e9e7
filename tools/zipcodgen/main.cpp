// zipcodgen TABLE.tsv Zip.Cod: writes the postal and area code directory that
// ships with the card manager.

#include "tools/zipcodgen/placetable.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <cstdio>

// Converts in one pass: the whole table is read, turned into places and encoded. Wrong usage
// returns 2, and a failure to read, convert or write returns 1 with a message on stderr.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: zipcodgen TABLE.tsv Zip.Cod\n");
        return 2;
    }
    QFile in(args[1]);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "zipcodgen: %s: %s\n", qPrintable(args[1]), qPrintable(in.errorString()));
        return 1;
    }
    // One bad row refuses the whole table, before the output is opened.
    const auto table = velmora::zipcod::placesFromTable(QString::fromUtf8(in.readAll()));
    if (!table.error.isEmpty()) {
        std::fprintf(stderr, "zipcodgen: %s: %s\n", qPrintable(args[1]), qPrintable(table.error));
        return 1;
    }
    QSaveFile out(args[2]);
    // The steps run left to right and stop at the first failure; without a successful commit, an
    // existing directory file keeps its old content.
    if (!out.open(QIODevice::WriteOnly) || out.write(velmora::zipcod::zipCodFile(table.places)) < 0
        || !out.commit()) {
        std::fprintf(stderr, "zipcodgen: %s: %s\n", qPrintable(args[2]), qPrintable(out.errorString()));
        return 1;
    }
    return 0;
}
