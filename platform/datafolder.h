#pragma once
// Where the program finds the files it came with and where it keeps the
// user's. Everything that opens a program file or the user's data asks this.
//
// - A private installation (a folder that setup wrote, or the build's bin/)
//   has its shipped files beside the program and keeps the user's data there
//   too: one folder for everything.
// - A system installation (cmake --install, the Debian package) has the
//   program in PREFIX/bin/ and its shipped files in PREFIX/share/velmora/,
//   none beside the program. The user's data (Cards/, Photos/, a Zip.Cod made
//   from the shipped one that takes the user's additions) lives in
//   $XDG_DATA_HOME/velmora/, by default ~/.local/share/velmora/.
// - A data folder named by the user (velmora-cli --home DIR) holds the data;
//   the shipped files stay where the installation has them.

#include <QString>

namespace velmora {

struct DataFolders
{
    QString shipped; // Zip.Cod, tip.txt, logo.gif, help/, Photos/ as shipped; ends in the separator
    QString data; // Cards/, Photos/, Zip.Cod with the user's additions, pcards.dat; ends in the separator
    bool system = false; // a system installation: data apart from the program
};

// The folders of the installation whose program lies in `programDir`.
DataFolders locateDataFolders(const QString& programDir);
// The same with the data in `dataDir` (a folder named by the user).
DataFolders namedDataFolders(const QString& programDir, const QString& dataDir);

// $XDG_DATA_HOME/velmora/, else ~/.local/share/velmora/ (ends in the separator).
QString userDataFolder();

// Makes the data folder of a system installation with its Cards/ and Photos/
// (private: 0700) when they are missing; its Zip.Cod is made by
// prepareUserZipCodes (search/userzipcodes.h). A private installation has
// all of it from setup. False with the reason in `error`.
bool prepareDataFolder(const DataFolders& folders, QString* error);

} // namespace velmora
