#include "QuickAccessibleButtons.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

// The item's `Accessible` attached object (Qt Quick's QQuickAccessibleAttached is private; it is a child
// of its item).
QObject* accessibleOf(const QQuickItem* item)
{
    for (QObject* child : item->children())
        if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0)
            return child;
    return nullptr;
}

class ButtonInterface final : public QAccessibleObject, public QAccessibleActionInterface
{
public:
    explicit ButtonInterface(QQuickItem* item) : QAccessibleObject(item)
    {
        m_enabledWatch = QObject::connect(item, &QQuickItem::enabledChanged, item, [item] {
            QAccessible::State changed;
            changed.disabled = true;
            QAccessibleStateChangeEvent event(item, changed);
            QAccessible::updateAccessibility(&event);
        });
    }
    ~ButtonInterface() override { QObject::disconnect(m_enabledWatch); }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return QAccessibleObject::interface_cast(type);
    }

    QWindow* window() const override { return item()->window(); }
    // The nearest described ancestor item, else the window, as for Qt Quick's own items.
    QAccessibleInterface* parent() const override
    {
        QQuickWindow* window = item()->window();
        const QQuickItem* content = window ? window->contentItem() : nullptr;
        for (QQuickItem* up = item()->parentItem(); up && up != content; up = up->parentItem())
            if (QAccessibleInterface* described = QAccessible::queryAccessibleInterface(up))
                return described;
        return window ? QAccessible::queryAccessibleInterface(window) : nullptr;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QAccessible::Role role() const override { return QAccessible::Button; }
    QString text(QAccessible::Text t) const override
    {
        QObject* accessible = accessibleOf(item());
        if (!accessible)
            return {};
        if (t == QAccessible::Name)
            return accessible->property("name").toString();
        if (t == QAccessible::Description)
            return accessible->property("description").toString();
        return {};
    }
    QRect rect() const override
    {
        if (!item()->window())
            return {};
        return QRectF(item()->mapToGlobal(QPointF(0, 0)), item()->mapToGlobal(QPointF(item()->width(), item()->height())))
            .toAlignedRect();
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        QQuickItem* button = item();
        state.disabled = !button->isEnabled();
        state.invisible = !button->isVisible() || qFuzzyIsNull(button->opacity());
        if (const QQuickWindow* window = button->window()) {
            const QRectF view(0, 0, window->width(), window->height());
            state.offscreen = !view.intersects(button->mapRectToScene(QRectF(0, 0, button->width(), button->height())));
        }
        state.focusable = button->activeFocusOnTab();
        state.focused = button->hasActiveFocus();
        return state;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    // The movie's `Accessible.onPressAction` decides what a press of a disabled button does.
    void doAction(const QString& name) override
    {
        if (name != pressAction())
            return;
        if (QObject* accessible = accessibleOf(item()))
            QMetaObject::invokeMethod(accessible, "pressAction");
    }

private:
    QQuickItem* item() const { return static_cast<QQuickItem*>(object()); }

    QMetaObject::Connection m_enabledWatch;
};

// Decided by the declaration alone: Qt asks for the item's description as soon as its `Accessible` object
// is made (its "object created" notice), before the item's role, name or property values are set, and
// keeps the first answer for the item's lifetime; a choice by `Accessible.role` would always come too late.
QAccessibleInterface* factory(const QString& className, QObject* object)
{
    // Asked once per class of the object's ancestry: answer on the first.
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item || className != QLatin1String(object->metaObject()->className())
        || object->metaObject()->indexOfProperty(QuickAccessibleButtons::marker) < 0)
        return nullptr;
    return new ButtonInterface(item);
}

}

namespace QuickAccessibleButtons {

void install()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

}
