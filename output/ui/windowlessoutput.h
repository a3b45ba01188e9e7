#pragma once
// Output without a window: `velmora --export-pdf FILE SET` writes the pages
// that the preview's "输出PDF..." writes, `velmora --print SET` prints them on
// the default printer as one job, as the preview's "打印" does. SET is --all,
// --folder FOLDER or --record FOLDER RECORD, as velmora-cli names them.

#include <QStringList>

#include <cstdio>

namespace velmora {

class CardStore;
class Settings;

// True when the command line asks for output without a window, or for --help.
bool isWindowlessCommand(int argc, char** argv);

// Runs it (the application object exists); 0, or 1 with a sentence on `err`
// (2 for arguments it does not understand).
// `settings` gives the page-number choice of the preview.
int runWindowlessCommand(const QStringList& arguments, CardStore& store, std::FILE* out, std::FILE* err,
    Settings* settings = nullptr);

// The usage text of `velmora --help`.
QString cardManagerUsage();

} // namespace velmora
