#pragma once
// An icon with one or two lines of text beside it, used as an explanatory
// heading. Under 32 pixels high it shows a small icon and the first line only.

#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;

namespace velmora {

class IconHeading final : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString caption1 READ caption1 WRITE setCaption1)
    Q_PROPERTY(QString caption2 READ caption2 WRITE setCaption2)
    Q_PROPERTY(QColor backColor READ backColor WRITE setBackColor)

public:
    explicit IconHeading(QWidget* parent = nullptr);
    IconHeading(const QString& caption1, const QString& caption2, QWidget* parent = nullptr);

    // Only the text before the first CR LF is kept.
    QString caption1() const;
    void setCaption1(const QString& text);
    QString caption2() const;
    void setCaption2(const QString& text);
    // Invalid colour = the system's button face.
    QColor backColor() const;
    void setBackColor(const QColor& colour);

    QLabel* image() const { return m_image; }
    QLabel* line1() const { return m_label1; }
    QLabel* line2() const { return m_label2; }

    QSize sizeHint() const override;

signals:
    // "caption1", "caption2" or "BackColor".
    void propertyChanged(const QString& name);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void arrange();

    QLabel* m_image = nullptr;
    QLabel* m_label1 = nullptr;
    QLabel* m_label2 = nullptr;
    QColor m_backColor;
    bool m_arranging = false;
};

} // namespace velmora
