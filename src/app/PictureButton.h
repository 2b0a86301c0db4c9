#pragma once

#include <QAbstractButton>
#include <QString>

class QSvgRenderer;

// A button drawn from pictures (SVG or bitmap). While the left button is held the picture moves down by
// pressedOffset pixels, or swaps to the pressed picture when one is set. Disabled buttons are drawn faded.
// Its accessible name follows its tooltip (or its text when it has no tooltip) unless set otherwise.
class PictureButton final : public QAbstractButton
{
    Q_OBJECT
public:
    explicit PictureButton(const QString& picture, QWidget* parent = nullptr);

    void setHoverPicture(const QString& picture);
    void setPressedPicture(const QString& picture);
    void setPressedOffset(int pixels) { m_pressedOffset = pixels; }
    int pressedOffset() const { return m_pressedOffset; }

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_picture;
    QString m_hoverPicture;
    QString m_pressedPicture;
    int m_pressedOffset = 1;
    bool m_hovered = false;
    QString m_autoName;
};
