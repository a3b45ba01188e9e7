#pragma once
// The dial dialog: the number box and "拨打". A call is handed to the telephony
// service; a failure is reported and the dialog stays open for another try.

#include <QDialog>

class QLineEdit;

namespace velmora {

class Button;
class Telephony;

class DialDialog final : public QDialog
{
    Q_OBJECT
public:
    // Uses the program's telephony service unless another is given.
    explicit DialDialog(QWidget* parent = nullptr, Telephony* service = nullptr);

    void setNumber(const QString& number);
    QString number() const;

    // "拨打" is enabled exactly when the visible number is not empty.
    void updateDialButton();
    // The dial step ("拨打", Enter in the number box): submits the request
    // and reports a failure; gives the request's result.
    int dial();

    // The dialog, modal, with the number in its box.
    static void showDial(QWidget* parent, const QString& number);
    // The number dialled without showing the dialog; failures are reported.
    static int dialDirectly(QWidget* parent, const QString& number);

protected:
    // Escape closes the dialog, as "关闭" does.
    void reject() override { accept(); }
    // Enter in the number box dials once, also while "拨打" is disabled.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Telephony* m_service;
    QLineEdit* m_number = nullptr;
    Button* m_dial = nullptr;
};

} // namespace velmora
