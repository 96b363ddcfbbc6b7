pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.BottomTabRow

// The phone shell's bottom bar: the tabs in a row of equal slots and, with the Ask button, the button's
// label slot in the middle and the round button standing `rise` above the bar over it. The shell owns the
// tab index and the pages; the bar draws them and reports taps.
//   tabs: [{ label, icon, objectName }], currentIndex, hasAskButton, background, bottomInset
//   tabTapped(index), askTapped()
Item {
    id: bar
    objectName: "raisedTabBar"
    property var tabs: []
    property int currentIndex: 0
    property bool hasAskButton: false
    property bool dark: AppTheme.dark
    property color background: TabBarLook.bar(dark)
    property real bottomInset: 0
    signal tabTapped(int index)
    signal askTapped()

    readonly property int rise: TabBarLook.riseOf(hasAskButton)
    // The bar proper, below the raised part of the disc.
    readonly property real barHeight: row.implicitHeight + 12 + bottomInset
    readonly property alias askButton: askButton
    implicitHeight: rise + barHeight

    Rectangle {
        objectName: "phoneTabBar"
        y: bar.rise
        width: parent.width
        height: bar.barHeight
        color: bar.background
        // A soft shadow cast upwards.
        Rectangle {
            anchors.bottom: parent.top
            width: parent.width
            height: 6
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, bar.dark ? 0.35 : 0.07) }
            }
        }

        BottomTabRow {
            id: row
            y: 6
            width: parent.width
            height: implicitHeight
            model: TabBarLook.slotList(bar.tabs.length, bar.hasAskButton)
            delegate: Component {
                BoundLoader {
                    id: loaderDelegate
                    property var slotValue
                    readonly property int tabIndex: slotValue === undefined ? 0 : slotValue
                    active: slotValue !== undefined
                    sourceComponent: tabIndex < 0 ? askSlot : tabView
                    Component {
                        id: tabView
                        BottomTab {
                            readonly property var tab: bar.tabs[loaderDelegate.tabIndex] || ({})
                            objectName: tab.objectName || ("phoneTab_" + tab.label)
                            icon: tab.icon || TabBarLook.iconFor(tab.label)
                            label: tab.label || ""
                            selected: bar.currentIndex === loaderDelegate.tabIndex
                            activeColor: TabBarLook.active(bar.dark)
                            inactiveColor: TabBarLook.inactive(bar.dark)
                            onTapped: bar.tabTapped(loaderDelegate.tabIndex)
                        }
                    }
                    Component {
                        id: askSlot
                        AskLabelSlot {
                            accent: TabBarLook.active(bar.dark)
                            onTapped: askButton.tapped()
                        }
                    }
                }
            }
        }
    }

    AskVelmoraTabButton {
        id: askButton
        visible: bar.hasAskButton
        x: (bar.width - width) / 2
        y: 0
        accent: TabBarLook.accent()
        ringColor: bar.background
        onTapped: bar.askTapped()
    }
}
