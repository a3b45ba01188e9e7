#pragma once
// velmora-cli [--home DIR] [--date YYYY-MM-DD] COMMAND ...

#include <QStringList>

class QIODevice;

namespace velmora::cli {

// Runs the tool on the arguments (without the program name). programDir is
// the folder of the program: its installation's data folder
// (platform/datafolder.h) is used when --home does not name one.
int run(const QStringList& args, const QString& programDir, QIODevice* in, QIODevice* out, QIODevice* err);

} // namespace velmora::cli
