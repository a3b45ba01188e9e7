// Any bytes as the settings file, then a value stored under a key spelt in
// any letter case: reading never fails, section and key match without regard
// to case, a stored value reads back whole, and no other setting changes.
#include "fuzz/fuzzsupport.h"
#include "prefs/settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>

using namespace velmora;

namespace {

struct Name
{
    const char* section;
    const char* key;
};
// The program's own settings, and one it does not know.
const Name kNames[] = {
    { "Setting", "AddTab" },
    { "Setting", "ViewTAb" },
    { "Setting", "StartUpPW" },
    { "Setting", "Path" },
    { "Options", "ShowTipsatStartup" },
    { "Options", "CurTip" },
    { "Page", "Left" },
};

QString spelt(const char* name, FuzzedDataProvider& in)
{
    QString s = QString::fromLatin1(name);
    for (QChar& c : s)
        if (in.ConsumeBool())
            c = c.isUpper() ? c.toLower() : c.toUpper();
    return s;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Settings go to a folder of the fuzzer's own, never to the user's.
    static QTemporaryDir home(QDir(QStringLiteral("/dev/shm")).exists()
            ? QStringLiteral("/dev/shm/velmora-settings-XXXXXX")
            : QDir::tempPath() + QStringLiteral("/velmora-settings-XXXXXX"));
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    // Another application name each run: the settings library keeps files it
    // has read, and a file rewritten with the same size at the same moment
    // would look unchanged to it.
    static unsigned run = 0;
    const QString app = QStringLiteral("fuzz%1").arg(++run % 256);
    Settings settings(app);
    const Name& target = kNames[in.ConsumeIntegralInRange<size_t>(0, std::size(kNames) - 1)];
    const std::string valueBytes = in.ConsumeRandomLengthString(64);
    const QString value = QString::fromUtf8(valueBytes.data(), qsizetype(valueBytes.size()));
    const QString section = spelt(target.section, in), key = spelt(target.key, in);
    const std::string file = in.ConsumeRemainingBytesAsString();
    {
        QFile f(settings.fileName());
        QDir().mkpath(QFileInfo(f).absolutePath());
        fuzz::check(f.open(QIODevice::WriteOnly), "cannot write the settings file");
        f.write(file.data(), qsizetype(file.size()));
    }

    QStringList before;
    for (const Name& n : kNames) {
        const QString v = settings.value(QString::fromLatin1(n.section), QString::fromLatin1(n.key));
        const QString upper
            = settings.value(QString::fromLatin1(n.section).toUpper(), QString::fromLatin1(n.key).toUpper());
        fuzz::check(
            v == upper, "a setting reads differently in another letter case", QString::fromLatin1(n.key));
        before << v;
    }

    settings.setValue(section, key, value);
    for (size_t i = 0; i < std::size(kNames); ++i) {
        const Name& n = kNames[i];
        const QString v = Settings(app).value(
            QString::fromLatin1(n.section).toLower(), QString::fromLatin1(n.key).toLower());
        if (&n == &target)
            fuzz::check(v == value, "a stored value reads back changed", value + QStringLiteral(" -> ") + v);
        else
            fuzz::check(
                v == before[qsizetype(i)], "storing one setting changed another", QString::fromLatin1(n.key));
    }

    settings.remove(section.toUpper(), key.toLower());
    const QString afterRemove = Settings(app).value(section, key, QStringLiteral("\x01absent"));
    const QString def = Settings::defaultValue(section, key);
    fuzz::check(afterRemove == (def.isNull() ? QStringLiteral("\x01absent") : def),
        "a removed setting still reads", afterRemove);
    QFile::remove(settings.fileName());
    return 0;
}
