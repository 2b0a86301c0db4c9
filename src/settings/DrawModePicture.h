#pragma once

#include <QWidget>

// The wizard's explanatory picture of a draw mode: a small draw screen with three scrolling blocks showing
// a photo with a name (2), a photo alone (1) or a name or number alone (0).
class DrawModePicture final : public QWidget
{
    Q_OBJECT
public:
    explicit DrawModePicture(QWidget* parent = nullptr);

    int mode() const { return m_mode; }
    void setMode(int luckType);
    QSize sizeHint() const override { return {210, 150}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintBlock(class QPainter& painter, const QRectF& block, int index) const;

    int m_mode = 0;
};
