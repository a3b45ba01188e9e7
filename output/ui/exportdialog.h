#pragma once
// The export window: a card set appended to a text file of the user's choice,
// which is then opened by the desktop's program for text files.

#include "output/cardtext.h"

#include <QDialog>

class QLineEdit;

namespace velmora {

class Button;
class CardListModel;
class CardStore;

class ExportDialog final : public QDialog
{
    Q_OBJECT
public:
    ExportDialog(CardStore& store, const CardListModel& list, CardSet set, QWidget* parent = nullptr);

    CardSet cardSet() const { return m_set; }
    QLineEdit* fileNameBox() const { return m_name; }

    // ">": the save dialog's choice replaces the file name.
    void chooseFile();
    // "输出": writes the set and opens the file; true when written (the
    // dialog then closes), false after a message (it stays open, except
    // when a listed card changed on disk: it closes for the list to be read again).
    bool exportCards();
    bool listChanged() const { return m_listChanged; }

private:
    CardStore& m_store;
    const CardListModel& m_list;
    CardSet m_set;
    QLineEdit* m_name = nullptr;
    bool m_listChanged = false;
};

} // namespace velmora
