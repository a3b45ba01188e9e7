#pragma once
// FrmAddZip "添加没有的区号邮编": appends a place the directory lacks.

#include <QDialog>

class QLineEdit;

namespace velmora {

class FrmAddZip final : public QDialog
{
    Q_OBJECT
public:
    // zipFile: the full path of Zip.Cod.
    explicit FrmAddZip(const QString& zipFile, QWidget* parent = nullptr);

    // Appends the record (place, postal code, area code), shows a failure as a
    // warning, and closes either way.
    void Btnok_Click();

private:
    QString m_zipFile;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_aero = nullptr;
    QLineEdit* m_zip = nullptr;
};

} // namespace velmora
