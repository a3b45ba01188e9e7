#pragma once
// velmora-cli [--home DIR] [--date YYYY-MM-DD] COMMAND ...

#include <QStringList>

#include <functional>

class QIODevice;

namespace velmora::cli {

// Runs the tool on the arguments (without the program name). programDir is
// the folder of the program: its installation's data folder
// (platform/datafolder.h) is used when --home does not name one.
int run(const QStringList& args, const QString& programDir, QIODevice* in, QIODevice* out, QIODevice* err);

// For tests: fill-pinyin calls it between reading a folder's cards and
// storing them, where another writer may change the folder.
void setFillPinyinPause(std::function<void(const QString& folder)> pause);

} // namespace velmora::cli
