// zip: looks places up in the postal and area code directory.
#include "cli/command.h"
#include "search/zipcodes.h"
#include "store/cardrecord.h"

namespace velmora::cli {

namespace {

// Prints the places that findPlaces gives for one optional criterion as place, postal code and
// area code separated by tabs. The directory file is located from the store's application path.
class ZipCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("zip"); }
    QString usage() const override { return QStringLiteral("[CRITERION]"); }
    int run(const QStringList& args, Context& ctx) override
    {
        if (args.size() > 1)
            throw Failure { QStringLiteral("用法：zip %1").arg(usage()) };
        // Without an argument value(0) is an empty string, and findPlaces is still called, with an
        // empty criterion.
        const QString criterion = trimSpaces(args.value(0));
        for (const ZipRecord& r : findPlaces(zipFilePath(ctx.store.appPath()), criterion))
            ctx.out << r.place << '\t' << r.postalCode << '\t' << r.areaCode << '\n';
        return 0;
    }
};

} // namespace

std::unique_ptr<Command> makeZipCommand()
{
    return std::make_unique<ZipCommand>();
}

} // namespace velmora::cli
