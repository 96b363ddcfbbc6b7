import QtQuick
import QtQuick.Controls

// A row's decision menu at a point of the window; answers with the chosen status's name, or nothing.
Menu {
    id: menu
    objectName: "bvp-row-menu"
    property var entries: []
    property real pointX: 0
    property real pointY: 0
    property bool chosen: false
    signal answered(var status)
    x: pointX
    y: pointY
    onClosed: if (!chosen) answered(undefined)
    Repeater {
        model: menu.entries
        delegate: MenuItem {
            required property var modelData
            text: modelData.label
            enabled: modelData.enabled
            onTriggered: { menu.chosen = true; menu.answered(modelData.value) }
        }
    }
}
