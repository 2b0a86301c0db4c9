#pragma once

#include <QLabel>

// A text link: underlined on hover, moves down one pixel while the left button is held, emits clicked()
// on release inside. Disabled links are drawn grey.
class LinkLabel final : public QLabel
{
    Q_OBJECT
public:
    explicit LinkLabel(const QString& text, QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool m_down = false;
};
