#pragma once
// "查询": up to twelve criteria, searched in every folder or in the current
// one; the matches replace the main window's card list.

#include "search/cardsearch.h"

#include <QDate>
#include <QDialog>

class QComboBox;
class QLineEdit;

namespace velmora {

class Button;
class CardListModel;

class SearchDialog final : public QDialog
{
    Q_OBJECT
public:
    // currentFolder: the folder path the editor's folder box holds when the
    // dialog opens; the main window clears the editor before it opens this
    // dialog.
    SearchDialog(CardStore& store, CardListModel& list, const QString& currentFolder, const QDate& today,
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

    // Searches, puts the matches in the card list and closes the dialog.
    void onSearchClicked();
    // Closes the dialog unless a search runs.
    void onCloseClicked();

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* addBox(QLatin1StringView handle);

    CardStore& m_store;
    CardListModel& m_list;
    QString m_currentFolder;
    QDate m_today;
    std::function<void()> m_hook;
    bool m_searching = false;
    bool m_searched = false;

    QComboBox* m_scope = nullptr;
    QComboBox* m_sex = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_pinyin = nullptr;
    QLineEdit* m_englishName = nullptr;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_webName = nullptr;
    QLineEdit* m_ageFrom = nullptr;
    QLineEdit* m_ageTo = nullptr;
    QLineEdit* m_note = nullptr;
    QLineEdit* m_phone = nullptr;
    QLineEdit* m_mail = nullptr;
    QLineEdit* m_fax = nullptr;
    Button* m_search = nullptr;
    Button* m_close = nullptr;
};

} // namespace velmora
