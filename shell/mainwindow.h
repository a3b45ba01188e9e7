/*
 * A main window that refers to a card store and settings, which both must outlive it.
 */
#pragma once

#include <QMainWindow>

namespace velmora {

class CardStore;
class Settings;

class MainWindow final : public QMainWindow
{
    Q_OBJECT
public:
    MainWindow(CardStore& store, Settings& settings, QWidget* parent = nullptr);

private:
    CardStore& m_store;
    Settings& m_settings;
};

} // namespace velmora
