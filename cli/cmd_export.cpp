// export and labels: card text and envelope labels, the bytes the export
// window and the print file get (code page 936, CR LF).
#include "cli/command.h"
#include "output/cardtext.h"
#include "output/labels.h"
#include "output/textfile.h"

#include <QIODevice>

namespace velmora::cli {

namespace {

// Raw bytes, past the UTF-8 text stream.
void writeRaw(Context& ctx, const QByteArray& bytes)
{
    // Text already written to ctx.out may still sit in its buffer; without the flush it would come
    // out after these raw bytes.
    ctx.out.flush();
    QIODevice* dev = ctx.out.device();
    // A stream set on a string has no device, and write() gives -1 on an error, so a short write
    // and a failed one both end in the Failure.
    if (!dev || dev->write(bytes) != bytes.size())
        throw Failure { QStringLiteral("无法写入标准输出") };
}

class ExportCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("export"); }
    QString usage() const override
    {
        return QStringLiteral("(--all | --folder FOLDER | --record FOLDER RECORD) [--out FILE]");
    }
    int run(const QStringList& argsIn, Context& ctx) override
    {
        QStringList args = argsIn;
        QString out;
        // The first --out and its value are taken out wherever they stand, so that the rest can be
        // told by position: --folder A --out f becomes --folder A. In --all --out f --out g the
        // second --out stays and ends in the usage error.
        const qsizetype o = args.indexOf(QStringLiteral("--out"));
        if (o >= 0) {
            if (o + 1 >= args.size())
                throw usageError();
            out = args[o + 1];
            args.remove(o, 2);
        }
        if (args.isEmpty())
            throw usageError();
        QByteArray text;
        QStringList skipped;
        const QString kind = args.takeFirst();
        // takeFirst() has removed the kind, so these sizes count its operands alone.
        if (kind == u"--all" && args.isEmpty()) {
            // The other two forms hand over no list, so only --all can reach exit code 1 below.
            writeAllCards(text, ctx.store, &skipped);
        } else if (kind == u"--folder" && args.size() == 1) {
            writeFolderCards(text, ctx.store, folderArgument(ctx, args[0]));
        } else if (kind == u"--record" && args.size() == 2) {
            const QString folder = folderArgument(ctx, args[0]);
            const int record = recordArgument(args[1]);
            requireCardInUse(ctx, folder, record);
            writeEntryCards(text, ctx.store, { CardEntry { {}, { folder, record }, false } });
        } else {
            throw usageError();
        }
        // The whole text is in memory by now, so a failure further up leaves FILE untouched. An
        // empty --out value counts as none.
        if (out.isEmpty())
            writeRaw(ctx, text);
        else
            writeTextFile(out, text, WriteMode::Append);
        for (const QString& s : std::as_const(skipped))
            ctx.err << "velmora-cli export: " << s << '\n';
        return skipped.isEmpty() ? 0 : 1;
    }

private:
    Failure usageError() const { return Failure { QStringLiteral("用法：export %1").arg(usage()) }; }
};

class LabelsCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("labels"); }
    QString usage() const override { return QStringLiteral("FOLDER RECORD [FOLDER RECORD ...]"); }
    int run(const QStringList& args, Context& ctx) override
    {
        // The even count is what keeps args[i + 1] in range: four arguments give i = 0 and 2.
        if (args.isEmpty() || args.size() % 2 != 0)
            throw Failure { QStringLiteral("用法：labels %1").arg(usage()) };
        QList<CardEntry> entries;
        for (qsizetype i = 0; i < args.size(); i += 2) {
            const QString folder = folderArgument(ctx, args[i]);
            const int record = recordArgument(args[i + 1]);
            requireCardInUse(ctx, folder, record);
            entries << CardEntry { {}, { folder, record }, false };
        }
        // Labels are made once every pair has passed its checks, so one bad pair prints nothing at
        // all. A pair given twice gives two entries.
        QByteArray text;
        writeLabels(text, ctx.store, entries);
        writeRaw(ctx, text);
        return 0;
    }
};

} // namespace

std::unique_ptr<Command> makeExportCommand()
{
    return std::make_unique<ExportCommand>();
}
std::unique_ptr<Command> makeLabelsCommand()
{
    return std::make_unique<LabelsCommand>();
}

} // namespace velmora::cli
