// A window showing every custom control, to look at them as a user does.
// The second and third rows hold the buttons in their hover and pressed looks.

#include "controls/ui/button.h"
#include "controls/ui/etchedline.h"
#include "controls/ui/iconheading.h"
#include "controls/ui/linklabel.h"
#include "controls/ui/toolbarhost.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

using namespace velmora;

namespace {

// One column of the button grid. The caption is UTF-8 text and has to go through QString::fromUtf8
// to display correctly.
struct Sample
{
    const char* caption;
    Button::Style style;
};

// The column loop in main counts to a literal 5, so an entry added here appears only if that bound
// grows with it. Style::Small is left to a row of its own further down, where the buttons get a
// fixed size.
const Sample samples[] = {
    { "渐变", Button::Style::Gradient },
    { "其它", Button::Style::Flat },
    { "边框", Button::Style::Outlined },
    { "确定", Button::Style::Raised },
    { "实心", Button::Style::Solid },
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Declared after app, so it is destroyed first, as Qt requires of widgets. The controls
    // created with new below are its descendants and are deleted with it.
    QWidget window;
    window.setWindowTitle(QStringLiteral("Velmora 控件"));
    window.resize(560, 320);

    auto* hand = new ToolbarHost(&window);
    auto* frame = new QFrame(hand);
    frame->setFrameShape(QFrame::NoFrame);
    auto* toolbar = new QToolBar(frame);
    toolbar->setObjectName(QStringLiteral("TbCards"));
    toolbar->setIconSize(QSize(24, 24));
    const std::pair<QStyle::StandardPixmap, const char*> actions[] = {
        { QStyle::SP_FileIcon, "添加" },
        { QStyle::SP_FileDialogDetailedView, "修改" },
        { QStyle::SP_TrashIcon, "删除" },
        { QStyle::SP_FileDialogContentsView, "查找" },
        { QStyle::SP_DialogSaveButton, "导出" },
        { QStyle::SP_DialogHelpButton, "帮助" },
    };
    for (const auto& [icon, text] : actions)
        toolbar->addAction(window.style()->standardIcon(icon), QString::fromUtf8(text));
    hand->move(0, 0);
    // Has to run before the body is placed, because hosting the toolbar sets the height of hand
    // from which the body's geometry is computed.
    hand->hostToolbar(toolbar, false, 5);

    auto* body = new QWidget(&window);
    body->setGeometry(0, hand->height(), window.width(), window.height() - hand->height());
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(10);

    column->addWidget(new IconHeading(QStringLiteral("下列为所有符合要求的地名和它的资料"),
        QStringLiteral("采用模糊查询方式,所以书写的地名顺序并不重要"), body));
    column->addWidget(new EtchedLine(Qt::Horizontal, body));

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    const char* rows[] = { "正常", "悬停", "按下", "禁用" };
    for (int r = 0; r < 4; ++r)
        grid->addWidget(new QLabel(QString::fromUtf8(rows[r]), body), r, 0);
    // Buttons of the hover row (1) and the pressed row (2), kept with their row number so that
    // events can be sent to them once the window is shown.
    QList<std::pair<Button*, int>> lit;
    for (int c = 0; c < 5; ++c) {
        for (int r = 0; r < 4; ++r) {
            auto* b = new Button(QString::fromUtf8(samples[c].caption), samples[c].style, body);
            b->setEnabled(r != 3);
            grid->addWidget(b, r, c + 1);
            if (r == 1 || r == 2)
                lit.append({ b, r });
        }
    }
    column->addLayout(grid);

    auto* separated = new QHBoxLayout;
    separated->addWidget(new QLabel(QStringLiteral("主页："), body));
    separated->addWidget(new LinkLabel(QStringLiteral("www.velmora.example"), body));
    separated->addSpacing(12);
    auto* upright = new EtchedLine(Qt::Vertical, body);
    upright->setFixedHeight(20);
    separated->addWidget(upright);
    separated->addSpacing(12);
    separated->addWidget(new QLabel(QStringLiteral("来信："), body));
    auto* mail = new LinkLabel(QStringLiteral("support@velmora.example"), body);
    separated->addWidget(mail);
    separated->addStretch();
    column->addLayout(separated);

    auto* small = new QHBoxLayout;
    // At a height of 20 the heading takes its small form with a single line, so the second caption
    // can stay empty.
    auto* oneLine = new IconHeading(QStringLiteral("一行的说明"), QString(), body);
    oneLine->resize(160, 20);
    small->addWidget(oneLine);
    small->addStretch();
    for (const char* caption : { "▲", "拨", "发", "↑", "↓" }) {
        auto* b = new Button(QString::fromUtf8(caption), Button::Style::Small, body);
        b->setFixedSize(22, 20);
        small->addWidget(b);
    }
    column->addLayout(small);
    column->addStretch();

    window.show();
    // Runs after show(), when the layouts have given the buttons their real size; before that,
    // rect().center() would come from a provisional one. sendEvent returns only after delivery, so
    // the events can live on the stack.
    for (const auto& [b, look] : lit) {
        const QPoint c = b->rect().center();
        QEnterEvent enter(c, c, b->mapToGlobal(c));
        QApplication::sendEvent(b, &enter);
        // No release follows, so the button stays held down. Row 2 gets an enter and then a press,
        // while row 1 stops after the enter.
        if (look == 2) {
            QMouseEvent press(QEvent::MouseButtonPress, c, b->mapToGlobal(c), Qt::LeftButton, Qt::LeftButton,
                Qt::NoModifier);
            QApplication::sendEvent(b, &press);
        }
    }
    // The mail link alone gets an enter event, so its hover look can be compared with the web link
    // at rest.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), mail->mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(mail, &enter);
    return app.exec();
}
