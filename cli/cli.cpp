#include "cli/cli.h"

#include "cli/command.h"
#include "platform/errors.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QStringConverter>

namespace velmora::cli {

namespace {

void printUsage(QTextStream& err)
{
    err << "usage: velmora-cli [--home DIR] [--date YYYY-MM-DD] COMMAND ...\n";
    for (const auto& c : allCommands())
        err << "  " << c->name() << ' ' << c->usage() << '\n';
}

} // namespace

int run(const QStringList& argsIn, const QString& defaultHome, QIODevice* inDev, QIODevice* outDev, QIODevice* errDev)
{
    QTextStream in(inDev), out(outDev), err(errDev);
    in.setEncoding(QStringConverter::Utf8);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);

    QStringList args = argsIn;
    QString home = defaultHome;
    QDate today = QDate::currentDate();
    while (!args.isEmpty() && args.first().startsWith(QStringLiteral("--"))) {
        const QString opt = args.takeFirst();
        if ((opt == u"--home" || opt == u"--date") && args.isEmpty()) {
            err << "velmora-cli: " << opt << " needs a value\n";
            return 2;
        }
        if (opt == u"--home") {
            home = args.takeFirst();
        } else if (opt == u"--date") {
            const QString v = args.takeFirst();
            today = QDate::fromString(v, Qt::ISODate);
            if (!today.isValid()) {
                err << "velmora-cli: --date takes a date as YYYY-MM-DD, not \"" << v << "\"\n";
                return 2;
            }
        } else if (opt == u"--help") {
            printUsage(out);
            return 0;
        } else {
            err << "velmora-cli: unknown option " << opt << '\n';
            return 2;
        }
    }
    if (args.isEmpty()) {
        printUsage(err);
        return 2;
    }
    if (!isFolder(home)) {
        err << "velmora-cli: the installation folder " << home << " does not exist\n";
        return 2;
    }
    const QString name = args.takeFirst();
    const auto commands = allCommands();
    for (const auto& c : commands) {
        if (c->name() != name)
            continue;
        CardStore store(QDir(home).absolutePath());
        Context ctx{store, today, in, out, err};
        try {
            return c->run(args, ctx);
        } catch (const Failure& f) {
            out.flush();
            err << "velmora-cli " << name << ": " << f.message << '\n';
            return 1;
        } catch (const FileError& e) {
            out.flush();
            err << "velmora-cli " << name << ": " << e.description() << '\n';
            return 1;
        }
    }
    err << "velmora-cli: unknown command " << name << '\n';
    printUsage(err);
    return 2;
}

QString folderArgument(const Context& ctx, const QString& relation)
{
    QString folder;
    const QString cards = ctx.store.cardsPath();
    if (!folderFromRelation(cards, relation, &folder))
        throw Failure{QStringLiteral("\"%1\" is not a folder below the Cards directory").arg(relation)};
    if (!isFolder(folder))
        throw Failure{QStringLiteral("no card folder \"%1\"").arg(relation)};
    return folder;
}

int recordArgument(const QString& text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 1)
        throw Failure{QStringLiteral("\"%1\" is not a record number (a whole number from 1)").arg(text)};
    return n;
}

void requireCardInUse(const Context& ctx, const QString& folder, int record)
{
    if (!CardFolder(folder).isUsed(record))
        throw Failure{QStringLiteral("record %1 is not in use in \"%2\"")
                          .arg(record)
                          .arg(relationPath(ctx.store.cardsPath(), folder))};
}

} // namespace velmora::cli
