#pragma once
// What the main window's export and print entries run. Each is one call.

#include "output/cardtext.h"

#include <QList>

#include <functional>

class QWidget;

namespace velmora {

class CardListModel;
class CardStore;
class Settings;

// The entries a set of the card list takes: all of them, the selected ones in
// list order, or none for the set of all cards (it walks the folders itself).
QList<CardEntry> cardSetEntries(const CardListModel& list, CardSet set);

// Called when a card of the list was changed on disk since it was listed
// (deleted, or its number given to another card): the list is read again.
using ListChanged = std::function<void()>;

// "输出-所有名片到文件", "输出-选择的名片到文件", "输出-列表中的名片到文件".
void showExportDialog(QWidget* parent, CardStore& store, const CardListModel& list, CardSet set,
    const ListChanged& changed = {});

// "打印-所选名片", "打印-所有名片", "打印-列表中的名片": the set goes into the print
// file, which is printed on the default printer. False when it failed or
// there was nothing to print (what and why is shown).
bool printCardSet(QWidget* parent, CardStore& store, const CardListModel& list, CardSet set,
    const ListChanged& changed = {});

// "打印信封标签-列表中选择的名片": the selected cards' labels, printed the same way.
bool printLabels(
    QWidget* parent, CardStore& store, const CardListModel& list, const ListChanged& changed = {});

// "打印...": the preview window, modal.
// `settings` keeps the preview's page-number choice.
void showPrintPreview(QWidget* parent, CardStore& store, const CardListModel& list,
    const ListChanged& changed = {}, Settings* settings = nullptr);

// The message when a command for the selected cards finds none selected.
QString nothingSelectedText();

} // namespace velmora
