#pragma once

#include <QAbstractButton>
#include <QString>

// A picture button of the end-of-draw dialog: a card picture with its caption beneath. While the left
// button is held the picture moves down one pixel; the click comes on release.
class AskEndButton final : public QAbstractButton
{
    Q_OBJECT
public:
    AskEndButton(const QString& picture, const QString& caption, QWidget* parent = nullptr);

    QString picture() const { return m_picture; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_picture;
};
