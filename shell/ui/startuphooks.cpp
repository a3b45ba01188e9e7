#include "shell/ui/startuphooks.h"

#include "editor/ui/inputmethodswitcher.h"
#include "prefs/settings.h"
#include "prefs/ui/passworddialogs.h"
#include "prefs/ui/tipsdialog.h"
#include "shell/ui/mainwindow.h"
#include "store/cardstore.h"

#include <QCoreApplication>

#include <QMenu>

namespace velmora {

bool checkStartupPassword(QWidget* parent, Settings& settings) { return askStartupPassword(parent, settings); }

void setUpInputMethods(QMenu* inputMenu, QWidget* editor, Settings& settings)
{
    InputMethodSwitcher& switcher = InputMethodSwitcher::instance();
    // The switcher writes the whole menu, its heading included.
    if (inputMenu)
        inputMenu->clear();
    switcher.setUp(inputMenu, settings);
    if (editor)
        InputMethodSwitcher::attachEditorBoxes(editor);
}

void inputMethodOff() { InputMethodSwitcher::instance().inputMethodOff(); }

void showTipsWindow(QWidget* parent, Settings& settings)
{
    auto* window = qobject_cast<MainWindow*>(parent);
    showTips(parent, window ? window->store().appPath() : QCoreApplication::applicationDirPath(), settings);
}

} // namespace velmora
