#pragma once

#include <QLabel>

// A text link: underlined on hover, moves down one pixel while the left button is held, emits clicked()
// on release inside. Disabled links are drawn grey. For screen readers and automation it is a link named
// by its text without decoration ("▸ 管理名单" is "管理名单") whose press action clicks it.
class LinkLabel final : public QLabel
{
    Q_OBJECT
public:
    explicit LinkLabel(const QString& text, QWidget* parent = nullptr);
    // Changes the text and the accessible name that follows it.
    void setLinkText(const QString& text);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool m_down = false;
    QString m_autoName;
};
