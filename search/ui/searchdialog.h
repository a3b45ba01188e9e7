#pragma once
// FrmSearch "查询": up to twelve criteria, searched in every folder or in the
// current one; the matches replace the main window's card list.

#include "search/cardsearch.h"

#include <QDate>
#include <QDialog>

class QComboBox;
class QLineEdit;

namespace velmora {

class Button;
class CardListModel;

class FrmSearch final : public QDialog
{
    Q_OBJECT
public:
    // currentFolder: the path in the main window's folder box (TxtGroup's
    // tag), taken when the dialog opens; the main window clears the editor
    // before it opens this dialog.
    FrmSearch(CardStore& store, CardListModel& list, const QString& currentFolder, const QDate& today,
        QWidget* parent = nullptr);

    SearchCriteria criteria() const;
    SearchScope scope() const;
    // True while the search runs; the dialog cannot be closed then.
    bool isSearching() const { return m_searching; }
    // Whether the dialog ended by a search.
    bool searched() const { return m_searched; }

    // Runs between folders while the search walks; tests use it to try to
    // close the dialog mid-search. Default: let pending events run.
    void setFolderHook(std::function<void()> hook) { m_hook = std::move(hook); }

    void BtnSearch_Click();
    void BtnExit_Click();

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* addBox(const char* name);

    CardStore& m_store;
    CardListModel& m_list;
    QString m_currentFolder;
    QDate m_today;
    std::function<void()> m_hook;
    bool m_searching = false;
    bool m_searched = false;

    QComboBox* m_group = nullptr;
    QComboBox* m_sex = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_pinYin = nullptr;
    QLineEdit* m_eName = nullptr;
    QLineEdit* m_letter = nullptr;
    QLineEdit* m_webName = nullptr;
    QLineEdit* m_age = nullptr;
    QLineEdit* m_ageUp = nullptr;
    QLineEdit* m_note = nullptr;
    QLineEdit* m_tele = nullptr;
    QLineEdit* m_mail = nullptr;
    QLineEdit* m_fax = nullptr;
    Button* m_search = nullptr;
    Button* m_exit = nullptr;
};

} // namespace velmora
