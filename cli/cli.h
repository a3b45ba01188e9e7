#pragma once
// velmora-cli [--home DIR] [--date YYYY-MM-DD] COMMAND ...

#include <QStringList>

class QIODevice;

namespace velmora::cli {

// Runs the tool on the arguments (without the program name). defaultHome is
// the installation folder used when --home is not given.
int run(const QStringList& args, const QString& defaultHome, QIODevice* in, QIODevice* out, QIODevice* err);

} // namespace velmora::cli
