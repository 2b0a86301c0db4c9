#pragma once

// The movies' buttons as assistive tools see them: named by `Accessible.name`, pressed through
// `Accessible.onPressAction`, and reporting whether they are enabled. Qt Quick 6.4 describes every item as
// enabled, disabled or not, and its `Accessible` attached object has no way to say otherwise.
namespace QuickAccessibleButtons {
// A button item declares a property of this name (`readonly property bool accessibleButton: true`).
inline constexpr char marker[] = "accessibleButton";
// Takes effect for the buttons whose description is first asked for afterwards: Qt keeps the description
// of an item once made, so call this before a movie is loaded.
void install();
}
