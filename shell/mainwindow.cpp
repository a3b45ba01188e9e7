/*
 * Sets the window's caption and keeps references to the card store and the settings it is given.
 */
#include "shell/mainwindow.h"

#include "prefs/settings.h"
#include "store/cardstore.h"

namespace velmora {

MainWindow::MainWindow(CardStore& store, Settings& settings, QWidget* parent)
    : QMainWindow(parent)
    , m_store(store)
    , m_settings(settings)
{
    setWindowTitle(QStringLiteral("Velmora -维墨拉          "));
}

} // namespace velmora
