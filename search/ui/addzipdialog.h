#pragma once
// "添加没有的区号邮编": appends a place the postal and area code directory lacks.

#include <QDialog>

class QLineEdit;

namespace velmora {

class AddZipCodeDialog final : public QDialog
{
    Q_OBJECT
public:
    // zipFile: the full path of Zip.Cod.
    explicit AddZipCodeDialog(const QString& zipFile, QWidget* parent = nullptr);

    // Appends the record (place, postal code, area code), shows a failure as a
    // warning, and closes either way.
    void onOkClicked();

private:
    QString m_zipFile;
    QLineEdit* m_place = nullptr;
    QLineEdit* m_areaCode = nullptr;
    QLineEdit* m_postalCode = nullptr;
};

} // namespace velmora
