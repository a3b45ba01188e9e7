// Any bytes as "tip.txt", then the tips window's paging: every line is one
// tip, no tip holds a line end, "vbcrlf" is shown as a line break, and paging
// stays within the tips whatever number the settings held.
#include "fuzz/fuzzsupport.h"
#include "prefs/settingkeys.h"
#include "prefs/settings.h"
#include "prefs/tips.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>

using namespace velmora;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The tip number goes to a folder of the fuzzer's own, never to the user's.
    static QTemporaryDir home(QDir(QStringLiteral("/dev/shm")).exists()
            ? QStringLiteral("/dev/shm/velmora-tips-XXXXXX")
            : QDir::tempPath() + QStringLiteral("/velmora-tips-XXXXXX"));
    // libFuzzer calls this once before the first input, so the variable is set before any Settings
    // object exists. The directory is static because a local one would be deleted on return.
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    // The numbers are drawn first because ConsumeRemainingBytesAsString leaves nothing behind. The
    // stored number may be negative or far past the last tip.
    const int stored = in.ConsumeIntegral<int>();
    const int steps = in.ConsumeIntegralInRange<int>(0, 8);
    const std::string bytes = in.ConsumeRemainingBytesAsString();

    const QString path = fuzz::scratchFolder() + QStringLiteral("tip.txt");
    {
        QFile f(path);
        fuzz::check(f.open(QIODevice::WriteOnly), "cannot write the tip file");
        fuzz::check(f.write(bytes.data(), qsizetype(bytes.size())) == qsizetype(bytes.size()), "short write");
    }
    QStringList tips;
    int error = 0;
    fuzz::check(readTipFile(path, &tips, &error), "a readable tip file could not be read");
    const QByteArray raw(bytes.data(), qsizetype(bytes.size()));
    // A last line without a line end still counts: "a\nb" and "a\nb\n" both give 2, "\n" gives one
    // empty tip, and no bytes give 0.
    const qsizetype lines = raw.count('\n') + (raw.isEmpty() || raw.endsWith('\n') ? 0 : 1);
    fuzz::check(tips.size() == lines, "not one tip a line", QString::number(tips.size()));
    for (const QString& tip : tips)
        fuzz::check(!tip.contains(u'\n'), "a tip holds a line end", tip);

    Settings settings(QStringLiteral("fuzz-tips"));
    prefs::writeInt(settings, prefs::CurrentTip, stored);
    TipBook book;
    book.setTips(tips);
    book.loadCurrent(settings);
    // Zero is still accepted here; the lower bound of 1 holds only once a step has been taken.
    fuzz::check(book.current() >= 0, "a negative tip number", QString::number(book.current()));
    for (int i = 0; i < steps; ++i) {
        // Two steps forward, then one back, so short lists meet both of their ends.
        if (i % 3 == 2)
            book.previous(settings);
        else
            book.next(settings);
        // With no tips there is no upper bound to hold the number to, so only the lower one is
        // checked.
        fuzz::check(book.current() >= 1 && (book.current() <= book.count() || book.count() == 0),
            "paging left the tips", QString::number(book.current()));
        fuzz::check(
            prefs::readInt(settings, prefs::CurrentTip, -1) == book.current(), "the tip number was not kept");
        const QString text = book.currentText();
        if (book.count() > 0) {
            // Tip numbers start at 1 and list positions at 0.
            const QString& tip = tips.at(book.current() - 1);
            const QString mark = QStringLiteral("vbcrlf");
            // The tips hold no line end of their own, so each one in the shown text must come from
            // a mark: "avbcrlfb" shows exactly one.
            fuzz::check(text.count(u'\n') == tip.count(mark) && !text.contains(mark),
                "vbcrlf not shown as a line break", tip);
        }
    }
    QFile::remove(settings.fileName());
    return 0;
}
