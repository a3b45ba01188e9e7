// search: the card search of the search dialog, one line per match.
#include "cli/command.h"
#include "platform/paths.h"
#include "search/cardsearch.h"

namespace velmora::cli {

namespace {

class SearchCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("search"); }
    QString usage() const override
    {
        return QStringLiteral(
            "[--in FOLDER] [--name T] [--pinyin T] [--ename T] [--webname T] [--note T] "
            "[--address T] [--tele T] [--fax T] [--mail T] [--sex 男|女] [--age-from N] [--age-to N]");
    }
    int run(const QStringList& args, Context& ctx) override
    {
        SearchCriteria c;
        // Ties each option to the member of c that takes its value. The pointers lead into c, so c
        // has to stay in place while the table is used. A new text option needs just a row here
        // and its place in usage().
        const std::pair<const char16_t*, QString*> texts[] = {
            { u"--name", &c.name },
            { u"--pinyin", &c.pinYin },
            { u"--ename", &c.eName },
            { u"--webname", &c.webName },
            { u"--note", &c.note },
            { u"--address", &c.address },
            { u"--tele", &c.tele },
            { u"--fax", &c.fax },
            { u"--mail", &c.mail },
            { u"--sex", &c.sex },
            { u"--age-from", &c.ageFrom },
            { u"--age-to", &c.ageTo },
        };
        bool inFolder = false;
        QString relation;
        // Arguments go in pairs, and whatever follows an option is its value, even another option:
        // --name --pinyin looks for the name "--pinyin".
        for (qsizetype i = 0; i < args.size(); i += 2) {
            const QString& opt = args[i];
            // Reached when the last argument stands alone. An option is named as lacking its
            // value; a bare word, as in "search Li", gets the usage.
            if (i + 1 >= args.size())
                throw Failure { opt.startsWith(u"--") ? QStringLiteral("%1 需要一个值").arg(opt)
                                                      : QStringLiteral("用法：search %1").arg(usage()) };
            const QString& value = args[i + 1];
            if (opt == u"--in") {
                // A flag of its own, because the value of --in may be an empty string and must
                // still go through folderArgument().
                inFolder = true;
                relation = value;
                continue;
            }
            QString* target = nullptr;
            for (const auto& [flag, field] : texts)
                if (opt == QStringView(flag))
                    target = field;
            // No row matched. An option given twice is no error: the later value replaces the
            // earlier one.
            if (!target)
                throw Failure { QStringLiteral("未知的选项 %1；用法：search %2").arg(opt, usage()) };
            *target = value;
        }
        // Trimmed for the test alone; the search gets the text as it was typed.
        const QString sex = trimSpaces(c.sex);
        if (!sex.isEmpty() && sex != u"男" && sex != u"女")
            throw Failure { QStringLiteral("--sex 的值是“男”或“女”，不是“%1”").arg(c.sex) };
        // Compared with '0' to '9' because QChar::isDigit() would let digits of other scripts
        // through. "-1" and "3.5" fail at their first other character, while an empty age runs no
        // loop and passes.
        for (const QString* age : { &c.ageFrom, &c.ageTo }) {
            const QString a = trimSpaces(*age);
            for (QChar ch : a)
                if (ch < u'0' || ch > u'9')
                    throw Failure { QStringLiteral("年龄是从 0 起的整数，不是“%1”").arg(*age) };
        }

        // Looked up after the option checks, so a mistyped option is reported before any folder
        // is.
        const QString folder = inFolder ? folderArgument(ctx, relation) : QString();
        QStringList problems;
        const QList<CardEntry> found
            = searchCards(ctx.store, c, inFolder ? SearchScope::CurrentFolder : SearchScope::AllFolders,
                folder, ctx.today, {}, &problems);
        // The matches come folder by folder: each folder's name is worked out
        // once (it looks the Cards directory up on disk), each line written whole.
        bool named = false;
        QString lastFolder;
        QString lastName;
        QString line;
        for (const CardEntry& e : found) {
            // The flag makes the first match fetch its name whatever its folder is; comparing with
            // the empty lastFolder alone would not ensure that. Ten matches in A and then five in
            // B cost two lookups.
            if (!named || e.ref.folder != lastFolder) {
                named = true;
                lastFolder = e.ref.folder;
                lastName = folderName(ctx, e.ref.folder);
            }
            line.clear();
            line += lastName;
            line += u'\t';
            line += QString::number(e.ref.record);
            line += u'\t';
            line += lineField(e.text);
            line += u'\n';
            ctx.out << line;
        }
        // Puts the matches out ahead of the problems when both streams go to one terminal.
        ctx.out.flush();
        for (const QString& p : problems)
            ctx.err << "velmora-cli search: " << p << '\n';
        // The matches it could find are printed; a folder passed over fails the run.
        return problems.isEmpty() ? 0 : 1;
    }
};

} // namespace

std::unique_ptr<Command> makeSearchCommand()
{
    return std::make_unique<SearchCommand>();
}

} // namespace velmora::cli
