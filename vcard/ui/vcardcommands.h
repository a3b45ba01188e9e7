#pragma once
// The file menu's vCard commands: export chosen cards into a file the user
// names, and import a file through the preview into a folder.

#include "store/cardstore.h"
#include "vcard/vcardsyntax.h"

#include <QList>
#include <QString>

class QWidget;

namespace velmora {

// Asks for the file (4.0 or 3.0 by the file type chosen), writes the cards'
// vCards into it and says how many. Nothing happens for an empty list.
void exportVcards(QWidget* parent, CardStore& store, const QList<CardRef>& cards);

// Asks for a vCard file, shows the preview and stores the checked cards in
// the folder. Gives the number of cards stored.
int importVcards(QWidget* parent, CardStore& store, const QString& folder, const QString& folderName);

// Test seam: the next export file dialog is not shown and answers with this
// path (empty: cancel) and version.
void setNextVcardExportFile(const QString& path, vcard::Version version);

} // namespace velmora
