/*
 * Runs the export and print commands by driving a PreviewWindow that is not shown. The arguments
 * are first reduced to an action and a set of cards; reading the cards comes next, and then the
 * preview is built from them. Messages that the preview would show go to a shared history, and the
 * part added during this run is copied to the error stream. The exit code is 0 for success, 1 for
 * a failure and 2 for arguments that do not parse.
 */
#include "output/ui/windowlessoutput.h"

#include "output/ui/previewwindow.h"
#include "platform/errors.h"
#include "platform/ui/messages.h"
#include "store/cardarguments.h"
#include "store/cardentry.h"
#include "store/cardfolder.h"
#include "store/ui/cardlistmodel.h"

#include <cstring>

namespace velmora {

namespace {

void say(std::FILE* to, const QString& text)
{
    std::fputs(text.toUtf8().constData(), to);
    std::fputc('\n', to);
}

// The messages the preview showed since `from`, one line each.
QString shownSince(qsizetype from)
{
    QStringList out;
    const QList<messages::Shown>& h = messages::history();
    // Line breaks inside a message become spaces, so that each message stays on one line of the
    // error output.
    for (qsizetype i = from; i < h.size(); ++i)
        out << QString(h[i].text).replace(u'\n', u' ');
    return out.join(u'\n');
}

} // namespace

QString cardManagerUsage()
{
    return QStringLiteral(
        "用法：velmora [newcard]\n"
        "      velmora --export-pdf FILE (--all | --folder FOLDER | --record FOLDER RECORD)\n"
        "      velmora --print (--all | --folder FOLDER | --record FOLDER RECORD)\n"
        "\n"
        "  newcard       启动后打开编辑器，添加新名片\n"
        "  --export-pdf  把这些名片的页面写入 PDF 文件 FILE，与打印预览的“输出PDF...”相同\n"
        "  --print       在默认打印机上把这些名片作为一个作业打印，与打印预览的“打印”相同\n"
        "  --all         所有名片夹中的名片\n"
        "  --folder      一个名片夹中的名片（不含其下的名片夹），FOLDER 如 朋友\\同学\n"
        "  --record      名片夹 FOLDER 中第 RECORD 号名片\n"
        "后两种命令不显示窗口，也不需要图形界面；成功时退出码为 0，失败时为 1，原因写到标准错误。\n");
}

// Works on the raw argv, so it needs no application object. It finds the options at any position,
// while runWindowlessCommand() wants the action first: `velmora newcard --print` counts as
// windowless and then ends with the usage text and code 2.
bool isWindowlessCommand(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--export-pdf") == 0 || std::strcmp(argv[i], "--print") == 0
            || std::strcmp(argv[i], "--help") == 0)
            return true;
    return false;
}

int runWindowlessCommand(
    const QStringList& arguments, CardStore& store, std::FILE* out, std::FILE* err, Settings* settings)
{
    QStringList args = arguments.mid(1);
    // Help wins wherever it stands, even after a complete print command, and goes to `out` because
    // it was asked for.
    if (args.contains(QStringLiteral("--help"))) {
        std::fputs(cardManagerUsage().toUtf8().constData(), out);
        return 0;
    }
    auto usage = [&] {
        say(err, QStringLiteral("velmora：参数不对。"));
        std::fputs(cardManagerUsage().toUtf8().constData(), err);
        return 2;
    };
    QString pdfFile;
    const bool print = args.value(0) == u"--print";
    if (args.value(0) == u"--export-pdf") {
        if (args.size() < 2)
            return usage();
        // Whatever follows is taken as the file name. With `--export-pdf --all` the file would be
        // "--all", no set remains, and the usage text follows below.
        pdfFile = args[1];
        // Drops the action and its file, so that the set starts at index 0 for both actions.
        args.remove(0, 2);
    } else if (print) {
        args.remove(0);
    } else {
        return usage();
    }

    // A folder or a single record is shown as a list of entries; only --all changes this, and it
    // leaves `entries` empty.
    CardSet set = CardSet::List;
    QList<CardEntry> entries;
    try {
        const QString kind = args.value(0);
        // The exact counts send surplus arguments to the usage text instead of ignoring them.
        if (kind == u"--all" && args.size() == 1) {
            set = CardSet::All;
        } else if (kind == u"--folder" && args.size() == 2) {
            const QString folder = folderArgument(store, args[1]);
            if (!listFolderCards(folder, &entries))
                throw FileError(QStringLiteral("无法读取名片夹“%1”。").arg(args[1]));
        } else if (kind == u"--record" && args.size() == 3) {
            const QString folder = folderArgument(store, args[1]);
            const int record = recordArgument(args[2]);
            // Must come before the read below, so that a record not in use is reported and not
            // printed.
            requireCardInUse(store, folder, record);
            entries << CardEntry { cardListText(CardFolder(folder).read(record)), { folder, record }, false };
        } else {
            return usage();
        }
    } catch (const ArgumentError& f) {
        say(err, QStringLiteral("velmora：%1").arg(f.message));
        return 1;
    } catch (const FileError& e) {
        say(err, QStringLiteral("velmora：%1").arg(e.description()));
        return 1;
    }

    // The preview's own pages, unseen: every message it would show is answered and kept.
    messages::setAutoAnswer(true);
    // Taken before the preview is built, because its constructor may already add messages.
    const qsizetype before = messages::history().size();
    CardListModel list;
    list.setEntries(entries);
    PreviewWindow preview(store, list, nullptr, {}, settings);
    if (set == CardSet::All)
        preview.chooseSet(CardSet::All);
    // A message at this point means the pages could not be prepared as asked, so nothing is
    // written or printed.
    if (messages::history().size() > before) {
        say(err, QStringLiteral("velmora：%1").arg(shownSince(before)));
        return 1;
    }
    if (print) {
        const bool printed = preview.printPages();
        const QString told = shownSince(before);
        // Messages are passed on even when printing succeeded; the exit code follows `printed`
        // alone.
        if (!told.isEmpty())
            say(err, QStringLiteral("velmora：%1").arg(told));
        return printed ? 0 : 1;
    }
    try {
        preview.writePdf(pdfFile);
    } catch (const FileError& e) {
        say(err, QStringLiteral("velmora：无法写入“%1”：%2").arg(pdfFile, e.description()));
        return 1;
    }
    return 0;
}

} // namespace velmora
