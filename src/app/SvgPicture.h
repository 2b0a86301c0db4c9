#pragma once

#include <QString>
#include <QWidget>

// A still picture drawn from an SVG file at the widget's size. With dragsWindow set, pressing the left
// button on it moves the top-level window (the borderless main window's banner).
class SvgPicture final : public QWidget
{
public:
    explicit SvgPicture(const QString& picture, QWidget* parent = nullptr);
    void setDragsWindow(bool drags) { m_dragsWindow = drags; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString m_picture;
    bool m_dragsWindow = false;
};
