// Not a test: shows the dial dialog for looking at it.
#include "contact/ui/dialdialog.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    velmora::DialDialog dlg;
    if (argc > 1)
        dlg.setNumber(QString::fromLocal8Bit(argv[1]));
    dlg.show();
    return app.exec();
}
