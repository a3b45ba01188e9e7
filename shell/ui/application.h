#pragma once
// Program entry of the card manager: the application object, Chinese
// translations and fonts, the main window and the tips window.

#include <QString>

class QApplication;

namespace velmora {

// Translations of Qt's own dialogs and the font substitutions for the
// program's named Chinese fonts.
void prepareApplication(QApplication& app);

// Qt aborts with a hint to reinstall when it finds no display; the programs
// say what is really missing instead. A platform chosen by the caller is left to Qt.
bool graphicalSessionMissing(int argc, char** argv);

int runCardManager(int argc, char** argv);

} // namespace velmora
