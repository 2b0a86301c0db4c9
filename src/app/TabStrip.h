#pragma once

#include <QStringList>
#include <QWidget>

// The tab strip of the settings panel: dark red, the selected tab carries its own highlight picture.
class TabStrip final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int tabWidth = 120;
    static constexpr int firstTabLeft = 18;
    static constexpr int tabGap = 6;

    TabStrip(const QStringList& titles, const QStringList& highlightPictures, QWidget* parent = nullptr);

    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);
    QRect tabRect(int index) const;

signals:
    void tabPressed(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QStringList m_titles;
    QStringList m_highlights;
    int m_current = 0;
};
