/*
 * Makes a QLabel act as a clickable link: the mouse handlers track a left-button press, shift the
 * label one pixel down and back, and emit clicked() only on a release inside it. An accessibility
 * factory, installed on first construction, gives every LinkLabel a Link interface whose press
 * action emits the same signal.
 */
#include "LinkLabel.h"

#include "AccessibleNaming.h"

#include <QAccessibleWidget>
#include <QMouseEvent>

namespace {

// A link for assistive tools: role Link, one press action that clicks it.
class AccessibleLink final : public QAccessibleWidget
{
public:
    explicit AccessibleLink(LinkLabel* link)
        : QAccessibleWidget(link, QAccessible::Link)
    {
        addControllingSignal(QStringLiteral("clicked()"));
    }

    QStringList actionNames() const override
    {
        // A disabled link offers no action, as the mouse handlers ignore it too.
        return widget()->isEnabled() ? QStringList{pressAction()} : QStringList();
    }
    void doAction(const QString& actionName) override
    {
        if (actionName == pressAction() && widget()->isEnabled())
            emit static_cast<LinkLabel*>(widget())->clicked();
    }
};

QAccessibleInterface* linkFactory(const QString& className, QObject* object)
{
    // Answers only for objects whose class name is LinkLabel; null leaves every other class to the
    // other factories.
    if (className == QLatin1String("LinkLabel") && object && object->isWidgetType())
        return new AccessibleLink(static_cast<LinkLabel*>(object));
    return nullptr;
}

} // namespace

LinkLabel::LinkLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    // The static initialiser runs once per process, so the factory is installed once however many
    // links are built.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(linkFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setCursor(Qt::PointingHandCursor);
    setProperty("link", true);
    NameAfterCaption(*this, text, m_autoName);
}

void LinkLabel::setLinkText(const QString& text)
{
    setText(text);
    NameAfterCaption(*this, text, m_autoName);
}

void LinkLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    m_down = true;
    move(x(), y() + 1);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // m_down makes sure the one-pixel move is undone once, and only after a press seen here.
    if (event->button() != Qt::LeftButton || !m_down)
        return;
    m_down = false;
    move(x(), y() - 1);
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}

void LinkLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QLabel::changeEvent(event);
}
