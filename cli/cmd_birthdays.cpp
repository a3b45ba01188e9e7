// birthdays: the birthday reminder's list, one line per card.
#include "cli/command.h"
#include "search/birthdays.h"

namespace velmora::cli {

namespace {

// The date comes from the Context, so --date before the command name shifts the list to another
// day; arguments after the name are refused.
class BirthdaysCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("birthdays"); }
    QString usage() const override { return {}; }
    int run(const QStringList& args, Context& ctx) override
    {
        if (!args.isEmpty())
            throw Failure { QStringLiteral(
                "用法：birthdays（今天是 --date YYYY-MM-DD 给的日期，或系统日期）") };
        QStringList problems;
        // An unknown age leaves its column empty instead of dropping it, so the relation stays
        // fourth and the record number fifth.
        for (const BirthdayEntry& e : birthdaysToday(ctx.store, ctx.today, {}, &problems))
            ctx.out << e.name << '\t' << sexText(e.man) << '\t'
                    << (e.age ? QString::number(*e.age) : QString()) << '\t' << e.relation << '\t'
                    << e.ref.record << '\n';
        // Problems do not suppress the entries that were found. They follow on the error stream,
        // and exit code 1 says the list may be incomplete.
        ctx.out.flush();
        for (const QString& p : problems)
            ctx.err << "velmora-cli birthdays: " << p << '\n';
        return problems.isEmpty() ? 0 : 1;
    }
};

} // namespace

std::unique_ptr<Command> makeBirthdaysCommand()
{
    return std::make_unique<BirthdaysCommand>();
}

} // namespace velmora::cli
