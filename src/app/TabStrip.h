#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QAbstractButton;

// The tab strip of the settings panel: dark red, the selected tab carries its own highlight picture.
// Each tab is a child button named after its title, so screen readers and automation find and press it.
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
    // The button of tab index (for accessibility and tests); null when out of range.
    QAbstractButton* tabButton(int index) const;

signals:
    void tabPressed(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QStringList m_titles;
    QStringList m_highlights;
    QList<QAbstractButton*> m_buttons;
    int m_current = 0;
};
