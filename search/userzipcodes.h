#pragma once
// The Zip.Cod of a system installation's data folder: the shipped directory
// with the places the user added appended, made on first use and again when
// the shipped one changes (a new version of the package). A private
// installation has its own from setup.

#include <QString>

namespace velmora {

struct DataFolders;

// Makes or refreshes the user's Zip.Cod (0600) in the data folder of a
// system installation; true with nothing to do elsewhere or when nothing is
// shipped. False with the reason in `error`.
bool prepareUserZipCodes(const DataFolders& folders, QString* error);

} // namespace velmora
