#pragma once
// The preview of a vCard import: one row per card with a check box, its
// name, telephone and e-mail; probable duplicates marked and left unchecked;
// every value that is not stored as given listed under its card.

#include "vcard/vcardreader.h"

#include <QDialog>
#include <QList>

class QLabel;
class QTreeWidget;

namespace velmora {

class VcardImportDialog final : public QDialog
{
    Q_OBJECT
public:
    VcardImportDialog(const QList<vcard::ImportedCard>& cards, const QList<bool>& duplicates,
        const QString& folderName, QWidget* parent = nullptr);

    // Indexes of the checked cards, ascending.
    QList<int> checkedCards() const;
    void setAllChecked(bool checked);
    QTreeWidget* cardList() const { return m_list; }

private:
    void updateSummary();

    QTreeWidget* m_list = nullptr;
    QLabel* m_summary = nullptr;
    QString m_folderName;
    int m_duplicates = 0;
};

} // namespace velmora
