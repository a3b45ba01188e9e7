/*
 * Takes one command line from its arguments to an exit code, and lists the card folders for
 * commands that read the whole store. run() consumes the leading options, settles and prepares the
 * data folder, then finds the command by name and hands it a Context with the store, the date and
 * the three streams. Bad options and unknown commands return 2. A Failure, FileError or bad_alloc
 * that escapes a command becomes a message and exit code 1.
 */
#include "cli/cli.h"

#include "cli/command.h"
#include "platform/datafolder.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "search/userzipcodes.h"
#include "store/cardfolder.h"
#include "store/cardfolders.h"
#include "store/folderwalk.h"

#include <QDir>
#include <QIODevice>
#include <QStringConverter>

#include <new>

namespace velmora::cli {

namespace {

void printUsage(QTextStream& err)
{
    err << "用法：velmora-cli [--home DIR] [--date YYYY-MM-DD] COMMAND ...\n";
    for (const auto& c : allCommands())
        err << "  " << c->name() << ' ' << c->usage() << '\n';
}

} // namespace

int run(const QStringList& argsIn, const QString& programDir, QIODevice* inDev, QIODevice* outDev,
    QIODevice* errDev)
{
    QTextStream in(inDev), out(outDev), err(errDev);
    in.setEncoding(QStringConverter::Utf8);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);

    QStringList args = argsIn;
    QString home;
    QDate today = QDate::currentDate();
    // Global options count only before the command name. The first argument without "--" ends the
    // loop, and whatever follows it, such as --strict or --replace, is left for the command.
    while (!args.isEmpty() && args.first().startsWith(QStringLiteral("--"))) {
        const QString opt = args.takeFirst();
        if ((opt == u"--home" || opt == u"--date") && args.isEmpty()) {
            err << "velmora-cli: " << opt << " 需要一个值\n";
            return 2;
        }
        if (opt == u"--home") {
            home = args.takeFirst();
        } else if (opt == u"--date") {
            const QString v = args.takeFirst();
            today = QDate::fromString(v, Qt::ISODate);
            if (!today.isValid()) {
                err << "velmora-cli: --date 的值是 YYYY-MM-DD 形式的日期，不是“" << v << "”\n";
                return 2;
            }
        } else if (opt == u"--help") {
            printUsage(out);
            return 0;
        } else {
            err << "velmora-cli: 未知的选项 " << opt << '\n';
            return 2;
        }
    }
    if (args.isEmpty()) {
        printUsage(err);
        return 2;
    }
    const DataFolders folders
        = home.isEmpty() ? locateDataFolders(programDir) : namedDataFolders(programDir, home);
    QString folderError;
    // The zip codes are prepared only once the data folder is ready, and folderError carries the
    // message of whichever step failed.
    if (!prepareDataFolder(folders, &folderError) || !prepareUserZipCodes(folders, &folderError)) {
        err << "velmora-cli: " << folderError << '\n';
        return 1;
    }
    // From here on home is the resolved folder, whether --home named it or it was located from the
    // program's folder.
    home = folders.data;
    if (!isFolder(home)) {
        err << "velmora-cli: 安装文件夹 " << home << " 不存在\n";
        return 2;
    }
    const QString name = args.takeFirst();
    const auto commands = allCommands();
    for (const auto& c : commands) {
        if (c->name() != name)
            continue;
        // The store is built only after a name has matched, and args no longer contains that name.
        CardStore store(QDir(home).absolutePath(), folders.shipped);
        Context ctx { store, today, in, out, err };
        try {
            return c->run(args, ctx);
        } catch (const Failure& f) {
            // Flushed first so that results already written come before the error message when
            // both streams share a terminal.
            out.flush();
            err << "velmora-cli " << name << ": " << f.message << '\n';
            return 1;
        } catch (const FileError& e) {
            out.flush();
            err << "velmora-cli " << name << ": " << e.description() << '\n';
            return 1;
        } catch (const std::bad_alloc&) {
            out.flush();
            err << "velmora-cli " << name << ": 内存不足，命令没有完成。\n";
            return 1;
        }
    }
    err << "velmora-cli: 未知的命令 " << name << '\n';
    printUsage(err);
    return 2;
}

// The Cards folder itself comes first, followed by what the walk finds. Without a Cards folder the
// list is empty and problems is left alone.
QStringList allFoldersToRead(const Context& ctx, QStringList* problems)
{
    const QString cards = ctx.store.existingCardsPath();
    if (!isFolder(cards))
        return {};
    QStringList out { withSlash(cards) };
    for (const QString& f : walkCardFolders(withSlash(cards), {}, problems))
        out << withSlash(f);
    return out;
}

} // namespace velmora::cli
