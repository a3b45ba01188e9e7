// setupkit SETUP.INI.UTF8 OUTDIR: writes what the installer ships besides the
// programs: OUTDIR/setup.ini in code page 936 with CR LF, and the first card
// folder of a new user, OUTDIR/Cards/朋友/, holding one example card.

#include "platform/cp936.h"
#include "store/cardfolder.h"
#include "store/cardrecord.h"
#include "store/cardstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cstdio>
#include <exception>

namespace {

bool writeSetupIni(const QString& from, const QString& to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "setupkit: %s: %s\n", qPrintable(from), qPrintable(in.errorString()));
        return false;
    }
    QString text = QString::fromUtf8(in.readAll());
    // Dropping every CR lets the source have either kind of line ending; encodeLines is given
    // lines without terminators.
    text.remove(u'\r');
    QStringList lines = text.split(u'\n');
    // A final line feed makes split() return one empty string too many: "a\nb\n" gives "a", "b"
    // and "". Only that one is removed, so intended blank lines stay.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // QSaveFile writes to a temporary file and replaces the target on commit(), so a failure on
    // the way leaves an earlier setup.ini intact.
    QSaveFile out(to);
    const QByteArray bytes = velmora::cp936::encodeLines(lines);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        std::fprintf(stderr, "setupkit: %s: %s\n", qPrintable(to), qPrintable(out.errorString()));
        return false;
    }
    return true;
}

void writeExampleCard(const QString& outDir)
{
    using velmora::Field;
    // A fresh folder each time, so the card stays the only one.
    QDir(outDir + QStringLiteral("/Cards")).removeRecursively();
    velmora::CardStore store(outDir);
    const QString folder = store.cardsPath() + QStringLiteral("朋友/");
    // Creates Cards and the folder below it, both gone after the removal above, before CardFolder
    // is given the path.
    QDir().mkpath(folder);
    velmora::CardRecord card;
    card.setText(Field::Name, QStringLiteral("王小明"));
    card.setText(Field::NamePinyin, QStringLiteral("wxm"));
    card.setText(Field::EnglishName, QStringLiteral("Wang Xiaoming"));
    card.setSex(true);
    card.setText(Field::Birthday, QStringLiteral("1980-05-20"));
    card.setText(Field::Nationality, QStringLiteral("中国"));
    card.setText(Field::Phone, QStringLiteral("13800000000"));
    card.setText(Field::Email, QStringLiteral("xiaoming@example.com"));
    card.setText(Field::HomeAddress, QStringLiteral("北京市海淀区中关村大街1号"));
    card.setText(Field::PostalCode, QStringLiteral("100080"));
    card.setText(Field::Company, QStringLiteral("维墨拉软件"));
    card.setText(Field::Position, QStringLiteral("产品经理"));
    card.setText(Field::CompanyPhone, QStringLiteral("010-62000000"));
    card.setText(Field::CompanyWebsite, QStringLiteral("https://velmora.cn/"));
    card.setText(Field::Note, QStringLiteral("这是一张示例名片。可以修改它，也可以删除它。"));
    velmora::CardFolder(folder).add(card);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program's own name is the first argument, hence three for two parameters. Wrong usage
    // exits with 2, failed work with 1.
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: setupkit SETUP.INI.UTF8 OUTDIR\n");
        return 2;
    }
    // The folder has to come first, since QSaveFile does not create missing folders. A failure in
    // either step ends the run before any existing Cards folder is removed.
    if (!QDir().mkpath(args[2]) || !writeSetupIni(args[1], args[2] + QStringLiteral("/setup.ini")))
        return 1;
    // An exception while building the card becomes a message and exit code 1; setup.ini is already
    // written by then and stays.
    try {
        writeExampleCard(args[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "setupkit: the example card: %s\n", e.what());
        return 1;
    }
    return 0;
}
