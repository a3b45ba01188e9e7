/*
 * Shows a print page on screen by drawing it into an image and moving a child widget that displays
 * the image. PainterSurface's drawing calls end in paint(), which changes the image and asks the
 * sheet widget to repaint. beginDocument sizes the sheet from the zoom, sets the coordinate extent
 * and blanks the image, so it comes before the drawing of a page. Geometry is kept in twips by
 * m_layout and turned into pixels here; scrolling changes the offsets there and places the widgets
 * again, with no new drawing. Property setters announce a change by name.
 */
#include "output/ui/previewcanvas.h"

#include "platform/ui/twips.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace velmora {

namespace {

constexpr quint32 ButtonFace = 0x8000000F;
constexpr quint32 ButtonText = 0x80000012;
constexpr int ShadowPixels = 3;

int pxX(double twips)
{
    // Rounding down goes the same way on both sides of zero, so positions shift evenly: at 15
    // twips a pixel, -10 becomes -1 and 10 becomes 0.
    return int(std::floor(twips / twips::perPixelX()));
}
int pxY(double twips)
{
    return int(std::floor(twips / twips::perPixelY()));
}

QRect pixels(const QRect& t)
{
    return QRect(pxX(t.x()), pxY(t.y()), pxX(t.width()), pxY(t.height()));
}

// The sheet: paints the picture that holds what was drawn on it.
class SheetView final : public QWidget
{
public:
    SheetView(const PreviewCanvas& canvas, QWidget* parent)
        : QWidget(parent)
        , m_canvas(canvas)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawImage(rect(), m_canvas.sheetImage());
        if (m_canvas.borderStyle() == 1) {
            p.setPen(QColor(Qt::black));
            // A one-pixel pen draws the right and bottom edges just outside the rectangle, so it
            // is shrunk by one to stay visible.
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }

private:
    const PreviewCanvas& m_canvas;
};

} // namespace

PreviewCanvas::PreviewCanvas(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("preview"));
    m_fore = ButtonText;
    m_font = QWidget::font();

    m_outp = new QWidget(this);
    m_outp->setObjectName(QStringLiteral("outp"));
    m_outp->setAutoFillBackground(true);
    // Being a child of m_outp clips the sheet to the viewport; the shadow lines are created later
    // and so stack above it.
    m_dc = new SheetView(*this, m_outp);
    m_dc->setObjectName(QStringLiteral("dc"));
    m_dc->installEventFilter(this);
    m_line1 = new QFrame(m_outp);
    m_line1->setObjectName(QStringLiteral("Line1"));
    m_line2 = new QFrame(m_outp);
    m_line2->setObjectName(QStringLiteral("Line2"));
    for (QFrame* l : { m_line1, m_line2 }) {
        l->setAutoFillBackground(true);
        QPalette pal = l->palette();
        pal.setColor(QPalette::Window, QColor(64, 64, 64));
        l->setPalette(pal);
    }
    m_hs = new QScrollBar(Qt::Horizontal, this);
    m_hs->setObjectName(QStringLiteral("HS1"));
    m_vs = new QScrollBar(Qt::Vertical, this);
    m_vs->setObjectName(QStringLiteral("VS1"));
    connect(m_hs, &QScrollBar::valueChanged, this, [this](int v) {
        m_layout.scrollHorizontally(v);
        placeSheet();
    });
    connect(m_vs, &QScrollBar::valueChanged, this, [this](int v) {
        m_layout.scrollVertically(v);
        placeSheet();
    });
    setBackColor(ButtonFace);
    resizeSheet();
    clearSheet();
}

double PreviewCanvas::scaleX() const
{
    // The extent m_scaleW spans the image's full width. With an extent of 12000, zoom 0.5 and 15
    // twips a pixel, the sheet is 6000 twips or 400 pixels wide, giving 1/30 pixel a unit. With no
    // extent set, units are twips at screen scale.
    return m_scaleW > 0 ? m_image.width() / m_scaleW : 1.0 / twips::perPixelX();
}
double PreviewCanvas::scaleY() const
{
    return m_scaleH > 0 ? m_image.height() / m_scaleH : 1.0 / twips::perPixelY();
}

void PreviewCanvas::paint(const std::function<void(QPainter&)>& step)
{
    QPainter p(&m_image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setCompositionMode(compositionOf(m_penMode, true));
    step(p);
    p.end();
    m_dc->update();
}

void PreviewCanvas::resizeSheet()
{
    // At least one pixel each way, because a painter cannot begin on an empty image.
    const QSize px(
        std::max(1, pxX(m_layout.sheetSize().width())), std::max(1, pxY(m_layout.sheetSize().height())));
    // An unchanged size keeps what was drawn; a different size starts a blank image.
    if (m_image.size() == px)
        return;
    QImage next(px, QImage::Format_RGB32);
    // Text is measured at the screen's resolution, as on a window.
    next.setDotsPerMeterX(int(std::lround(1440.0 / twips::perPixelX() / 0.0254)));
    // At 15 twips a pixel this is 96 dots an inch, or 3780 a metre.
    next.setDotsPerMeterY(int(std::lround(1440.0 / twips::perPixelY() / 0.0254)));
    next.fill(colorOf(m_sheetColor));
    m_image = next;
}

void PreviewCanvas::clearSheet()
{
    m_image.fill(colorOf(m_sheetColor));
    m_x = 0;
    m_y = 0;
    m_dc->update();
}

void PreviewCanvas::beginDocument(double zoom, double width, double height)
{
    const std::optional<PageMetrics> m = m_printerMetrics ? m_printerMetrics() : std::nullopt;
    if (m) {
        m_layout.setSheetSize(
            QSize(int(std::lround(zoom * m->paperWidth)), int(std::lround(zoom * m->paperHeight))));
        // The extent leaves the zoom out, so a page is drawn with the same coordinates at each
        // zoom; font sizes are not adjusted here.
        m_scaleW = m->printableWidth;
        m_scaleH = m->printableHeight;
    } else {
        m_layout.setSheetSize(QSize(int(std::lround(zoom * width)), int(std::lround(zoom * height))));
        m_scaleW = width;
        m_scaleH = height;
    }
    resizeSheet();
    // Blocked, the bars return to zero without placing the sheet before the new layout is worked
    // out; doLayout reads their values afterwards.
    const QSignalBlocker bh(m_hs), bv(m_vs);
    m_hs->setValue(0);
    m_vs->setValue(0);
    // resizeSheet leaves the old drawing when the size is the same, so the sheet is cleared in
    // either case.
    clearSheet();
    doLayout();
}

void PreviewCanvas::setPaperWidth(double w)
{
    m_layout.setSheetSize(QSize(int(std::lround(w)), m_layout.sheetSize().height()));
    // The drawing is lost if the pixel size changes; the extent stays, so later coordinates spread
    // over the new width.
    resizeSheet();
    doLayout();
    changed("PaperWidth");
}

void PreviewCanvas::setPaperHeight(double h)
{
    m_layout.setSheetSize(QSize(m_layout.sheetSize().width(), int(std::lround(h))));
    resizeSheet();
    doLayout();
    changed("PaperHeight");
}

void PreviewCanvas::setScaleWidth(double w)
{
    // Affects later drawing only; zero or less makes scaleX() fall back to twips at screen scale.
    m_scaleW = w;
    changed("ScaleWidth");
}

void PreviewCanvas::setScaleHeight(double h)
{
    m_scaleH = h;
    changed("ScaleHeight");
}

void PreviewCanvas::setBackColor(quint32 c)
{
    // Only the area around the sheet takes this colour; the sheet itself is filled with
    // m_sheetColor.
    m_viewportColor = c;
    QPalette pal = m_outp->palette();
    pal.setColor(QPalette::Window, colorOf(c));
    m_outp->setPalette(pal);
    changed("BackColor");
}

void PreviewCanvas::setForeColor(quint32 c)
{
    m_fore = c;
    changed("ForeColor");
}

void PreviewCanvas::setQtFont(const QFont& f)
{
    m_font = f;
    changed("Font");
}

void PreviewCanvas::setFontName(const QString& family)
{
    PainterSurface::setFontName(family);
    changed("fontname");
}

void PreviewCanvas::setFontSize(double points)
{
    // The base ignores sizes of zero or less, but the change is announced either way.
    PainterSurface::setFontSize(points);
    changed("FontSize");
}

void PreviewCanvas::setFontBold(bool on)
{
    m_font.setBold(on);
    changed("FontBold");
}

void PreviewCanvas::setFontItalic(bool on)
{
    m_font.setItalic(on);
    changed("FontItalic");
}

void PreviewCanvas::setFontStrikethru(bool on)
{
    m_font.setStrikeOut(on);
    changed("FontStrikethru");
}

void PreviewCanvas::setFontUnderline(bool on)
{
    m_font.setUnderline(on);
    changed("FontUnderline");
}

void PreviewCanvas::setDrawWidth(int w)
{
    PainterSurface::setDrawWidth(w);
    changed("DrawWidth");
}

void PreviewCanvas::setLineStyle(LineStyle s)
{
    m_lineStyle = s;
    changed("DrawStyle");
}

void PreviewCanvas::setPenMode(PenMode m)
{
    m_penMode = m;
    changed("DrawMode");
}

void PreviewCanvas::setCurrentX(double x)
{
    m_x = x;
    changed("CurrentX");
}

void PreviewCanvas::setCurrentY(double y)
{
    m_y = y;
    changed("CurrentY");
}

void PreviewCanvas::changed(const char* name)
{
    emit propertyChanged(QString::fromLatin1(name));
}

void PreviewCanvas::refresh()
{
    m_layout.scrollHorizontally(m_hs->value());
    m_layout.scrollVertically(m_vs->value());
    placeSheet();
}

QVariantMap PreviewCanvas::storedProperties() const
{
    QVariantMap out;
    auto put = [&](const char* name, const QVariant& value, const QVariant& def) {
        // Values equal to their default are left out, so loadProperties must use the same defaults
        // to restore them.
        if (value != def)
            out.insert(QString::fromLatin1(name), value);
    };
    put("BackColor", m_sheetColor, ButtonFace);
    put("ForeColor", m_fore, ButtonText);
    const QWidget* host = parentWidget();
    // A font equal to the parent's is not stored, and loading then takes the font the parent has
    // at that time.
    put("Font", m_font, host ? host->font() : QWidget::font());
    put("BackStyle", m_backStyle, 1);
    put("BorderStyle", m_borderStyle, 1);
    put("DrawStyle", static_cast<int>(m_lineStyle), static_cast<int>(LineStyle::Solid));
    put("DrawMode", static_cast<int>(m_penMode), static_cast<int>(PenMode::CopyPen));
    put("FontStrikethru", m_font.strikeOut(), false);
    put("FontUnderline", m_font.underline(), false);
    return out;
}

void PreviewCanvas::loadProperties(const QVariantMap& values)
{
    auto get
        = [&](const char* name, const QVariant& def) { return values.value(QString::fromLatin1(name), def); };
    m_sheetColor = get("BackColor", ButtonFace).toUInt();
    m_fore = get("ForeColor", ButtonText).toUInt();
    const QWidget* host = parentWidget();
    m_font = get("Font", host ? host->font() : QWidget::font()).value<QFont>();
    m_backStyle = get("BackStyle", 1).toInt();
    m_borderStyle = get("BorderStyle", 1).toInt();
    m_lineStyle = static_cast<LineStyle>(get("DrawStyle", static_cast<int>(LineStyle::Solid)).toInt());
    m_penMode = static_cast<PenMode>(get("DrawMode", static_cast<int>(PenMode::CopyPen)).toInt());
    // Must follow the assignment of m_font, which would overwrite both flags.
    m_font.setStrikeOut(get("FontStrikethru", false).toBool());
    m_font.setUnderline(get("FontUnderline", false).toBool());
    setAttribute(Qt::WA_NoSystemBackground, m_backStyle == 0);
    clearSheet();
}

void PreviewCanvas::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    doLayout();
}

void PreviewCanvas::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    if (event->modifiers() & Qt::ControlModifier) {
        if (delta.y() != 0)
            emit zoomRequested(delta.y() > 0 ? 1 : -1);
        event->accept();
        return;
    }
    // Three arrow steps a notch, as lists scroll; Shift turns it sideways.
    const bool sideways = (event->modifiers() & Qt::ShiftModifier) || (delta.y() == 0 && delta.x() != 0);
    QScrollBar* bar = sideways ? m_hs : m_vs;
    const int notches = sideways && delta.x() != 0 ? delta.x() : delta.y();
    // A notch is a delta of 120. Multiplying first keeps part notches: with a step of 20, 120
    // moves the bar by 60 and 30 by 15.
    bar->setValue(bar->value() - notches * 3 * bar->singleStep() / 120);
    event->accept();
}

bool PreviewCanvas::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_dc && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        emit clicked();
    return QWidget::eventFilter(watched, event);
}

void PreviewCanvas::doLayout()
{
    const int vsW = twips::fromPixelsX(m_vs->sizeHint().width());
    const int hsH = twips::fromPixelsY(m_hs->sizeHint().height());
    m_layout.layout(QSize(twips::fromPixelsX(width()), twips::fromPixelsY(height())), vsW, hsH);
    const QRect vp = pixels(m_layout.viewport());
    m_outp->setGeometry(vp);
    // The bars sit outside the viewport, against its edges.
    m_vs->setGeometry(vp.right() + 1, 0, m_vs->sizeHint().width(), vp.height());
    m_hs->setGeometry(0, vp.bottom() + 1, vp.width(), m_hs->sizeHint().height());
    {
        // New ranges may clamp the values; unblocked, the handlers would place the sheet while the
        // bars are half set.
        const QSignalBlocker bh(m_hs), bv(m_vs);
        const SheetLayout::Bar& h = m_layout.horizontal();
        const SheetLayout::Bar& v = m_layout.vertical();
        m_hs->setRange(0, h.maximum);
        m_vs->setRange(0, v.maximum);
        // An arrow click moves 300 twips in the bar's own units; the lower bound keeps it moving
        // when the scale makes that less than one.
        m_hs->setSingleStep(std::max(1, int(300 * h.scale)));
        m_vs->setSingleStep(std::max(1, int(300 * v.scale)));
        m_hs->setPageStep(std::max(1, int(m_layout.viewport().width() * h.scale)));
        m_vs->setPageStep(std::max(1, int(m_layout.viewport().height() * v.scale)));
        m_hs->setVisible(h.visible);
        m_vs->setVisible(v.visible);
    }
    // The sheet stays where the bars (held in their new ranges) say.
    m_layout.scrollHorizontally(m_hs->value());
    m_layout.scrollVertically(m_vs->value());
    placeSheet();
}

void PreviewCanvas::placeSheet()
{
    const QRect s = m_layout.sheet();
    // The size comes from the image, not the layout, so the picture is shown pixel for pixel.
    m_dc->setGeometry(pxX(s.x()), pxY(s.y()), m_image.width(), m_image.height());
    const QLine b = m_layout.bottomShadow(), r = m_layout.rightShadow();
    // Longer by the shadow's thickness, to cover the corner below the right shadow: a line from
    // pixel 3 to 203 becomes 203 wide.
    m_line1->setGeometry(
        pxX(b.x1()), pxY(b.y1()), std::max(0, pxX(b.x2()) - pxX(b.x1())) + ShadowPixels, ShadowPixels);
    m_line2->setGeometry(pxX(r.x1()), pxY(r.y1()), ShadowPixels, std::max(0, pxY(r.y2()) - pxY(r.y1())));
}

} // namespace velmora
