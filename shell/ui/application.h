#pragma once
// Program entry of the card manager: the application object, Chinese
// translations and fonts, the main window and the tips window.

#include <QString>

class QApplication;

namespace velmora {

// Translations of Qt's own dialogs and the font substitutions for the
// program's named Chinese fonts.
void prepareApplication(QApplication& app);

int runCardManager(int argc, char** argv);

} // namespace velmora
