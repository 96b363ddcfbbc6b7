pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Demo

// Wraps the app's pages: while a sample company is open and nothing hides it, the demo strip sits above
// them and they take the rest of the height.
Item {
    id: scope
    objectName: "demoModeScope"
    default property alias content: holder.data
    property alias scopeState: viewState

    DemoModeScopeState { id: viewState; width: scope.width }

    Rectangle {
        id: strip
        objectName: "demoStrip"
        visible: viewState.stripVisible
        width: parent.width
        height: visible ? Math.max(32, stripRow.implicitHeight + 12) : 0
        color: viewState.amberGround
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: viewState.amber }
        // Made only while the strip shows: the first screen waits for no chip it hides.
        BoundLoader {
            id: stripRow
            active: viewState.stripVisible
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 24
            sourceComponent: stripContent
        }
    }
    Component {
        id: stripContent
        Row {
            id: stripItems
            spacing: 8
            DemoChip { id: chip; anchors.verticalCenter: parent.verticalCenter }
            VText {
                objectName: "demoStripText"
                anchors.verticalCenter: parent.verticalCenter
                width: stripItems.width - chip.width - stripItems.spacing
                elide: Text.ElideRight
                maximumLineCount: 1
                text: viewState.stripText
                color: viewState.amberInk
                font.pixelSize: 12.5 * AppTypography.scale
                font.weight: Font.DemiBold
            }
        }
    }
    Item {
        id: holder
        objectName: "demoScopeContent"
        anchors.top: strip.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }
}
