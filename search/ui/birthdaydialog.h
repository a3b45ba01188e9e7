#pragma once
// "今天谁过生日...": the people whose birthday is today, and the
// contact menu for the person chosen.

#include "search/birthdays.h"

#include <QDate>
#include <QDialog>

#include <functional>

class QTreeWidget;

namespace velmora {

class Button;

// Shows the contact menu at the global position for a card that is only read
// (the main window's menu in the program, a recorder in tests).
using ContactPopup = std::function<void(const CardRecord& card, const QPoint& globalPos, QWidget* owner)>;

class BirthdayDialog final : public QDialog
{
    Q_OBJECT
public:
    BirthdayDialog(CardStore& store, const QDate& today, ContactPopup popup, QWidget* parent = nullptr);

    // Reads the selected person's card and shows the contact menu for it at
    // the mouse position. Nothing when the list is empty or nothing is selected.
    void onContactClicked();

    QTreeWidget* list() const { return m_list; }
    // The card of a list row.
    CardRef cardOf(int row) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillList();

    CardStore& m_store;
    QDate m_today;
    ContactPopup m_popup;
    QTreeWidget* m_list = nullptr;
};

} // namespace velmora
