// Any bytes as an INI file (setup.ini), then one key stored and removed:
// reading never fails, names never run over the profile buffer, a stored
// value reads back whole, and no other key's value changes.
#include "fuzz/fuzzsupport.h"
#include "platform/cp936.h"
#include "setup/inifile.h"

#include <QFile>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <utility>

using namespace velmora;

namespace {

// The sections and keys the installer reads, and one it does not know.
const char* const kSections[] = { "Ini", "SetUpFiles", "New", "Run", "Desktop", "Other" };
const char* const kKeys[] = { "App", "Caption", "Name", "File1", "NewFlag", "RunFile", "Program" };

QString spelt(const char* name, FuzzedDataProvider& in)
{
    QString s = QString::fromLatin1(name);
    for (QChar& c : s)
        if (in.ConsumeBool())
            c = c.isUpper() ? c.toLower() : c.toUpper();
    return s;
}

// A value that reads back as written: printable ASCII, not empty, no
// surrounding spaces or double quotes, which the reader takes off.
QString plainValue(FuzzedDataProvider& in)
{
    QString v;
    for (char c : in.ConsumeRandomLengthString(40))
        if (c > ' ' && c < 127 && c != '"')
            v += QLatin1Char(c);
    return v.isEmpty() ? QStringLiteral("v") : v;
}

// Text that survives a write in code page 936; only such values can be held
// to staying the same when the file is written anew.
bool keepsItsBytes(const QString& s)
{
    return cp936::decode(cp936::encode(s)) == s;
}

using Values = QList<std::pair<QString, QString>>; // "section\nkey", value

Values everyValue(const IniFile& ini)
{
    Values out;
    for (const QString& section : ini.sectionNames()) {
        IniFile in(ini.file(), section);
        for (const QString& key : ini.keyNames(section))
            out.append({ section + u'\n' + key, in.value(key, QStringLiteral("\x01")) });
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const QString section
        = spelt(kSections[in.ConsumeIntegralInRange<size_t>(0, std::size(kSections) - 1)], in);
    const QString key = spelt(kKeys[in.ConsumeIntegralInRange<size_t>(0, std::size(kKeys) - 1)], in);
    const QString value = plainValue(in);
    const std::string bytes = in.ConsumeRemainingBytesAsString();

    const QString path = fuzz::scratchFolder() + QStringLiteral("setup.ini");
    {
        QFile f(path);
        fuzz::check(f.open(QIODevice::WriteOnly), "cannot write the INI file");
        fuzz::check(f.write(bytes.data(), qsizetype(bytes.size())) == qsizetype(bytes.size()), "short write");
    }
    IniFile ini(path, section);

    qsizetype chars = 0;
    for (const QString& name : ini.sectionNames()) {
        fuzz::check(
            !name.contains(u'\r') && !name.contains(u'\n'), "a section name holds a line break", name);
        chars += name.size() + 1;
        qsizetype keyChars = 0;
        for (const QString& k : ini.keyNames(name))
            keyChars += k.size() + 1;
        fuzz::check(keyChars < 8000, "key names run over the buffer", name);
    }
    fuzz::check(chars < 8000, "section names run over the buffer");
    for (const char* k : kKeys)
        fuzz::check(ini.value(QString::fromLatin1(k)).size() < 8000, "a value runs over the buffer");

    const Values before = everyValue(ini);
    fuzz::check(ini.setValue(key, value), "a key could not be stored");
    fuzz::check(ini.value(key.toUpper()) == value, "a stored value reads back changed",
        value + QStringLiteral(" -> ") + ini.value(key));
    const IniFile after(path, section);
    for (const auto& [name, v] : before) {
        const qsizetype nl = name.indexOf(u'\n');
        const QString s = name.left(nl), k = name.mid(nl + 1);
        if (s.compare(section, Qt::CaseInsensitive) == 0 && k.compare(key, Qt::CaseInsensitive) == 0)
            continue;
        if (!keepsItsBytes(s) || !keepsItsBytes(k) || !keepsItsBytes(v))
            continue;
        const QString now = IniFile(path, s).value(k, QStringLiteral("\x01"));
        fuzz::check(now == v, "storing one key changed another",
            name + QStringLiteral(": ") + v + QStringLiteral(" -> ") + now);
    }

    fuzz::check(ini.deleteKey(section, key), "a key could not be removed");
    fuzz::check(ini.setValue(key, value) && ini.value(key) == value, "a key stored again reads changed");
    fuzz::check(ini.deleteSection(section), "a section could not be removed");
    fuzz::check(
        ini.value(key, QStringLiteral("\x01")) == QStringLiteral("\x01"), "a removed section still reads");
    return 0;
}
