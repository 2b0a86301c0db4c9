#pragma once

#include <QString>
#include <QWidget>

// A still picture drawn from an SVG file at the widget's size. With dragsWindow set, pressing the left
// button on it moves the top-level window (the borderless main window's banner). A picture with a tooltip
// (an icon) carries the tooltip as its accessible name.
class SvgPicture final : public QWidget
{
public:
    explicit SvgPicture(const QString& picture, QWidget* parent = nullptr);
    void setDragsWindow(bool drags) { m_dragsWindow = drags; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString m_picture;
    bool m_dragsWindow = false;
    QString m_autoName;
};
