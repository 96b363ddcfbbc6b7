import QtQuick
import QtQuick.Controls
import Velmora

// A modal sheet rising from the bottom of the window, with rounded top corners, over a dimmed page. Open it
// through the dialog host like any dialog; the content is its contentItem. Escape and a press outside close
// it only while `dismissible`, and its bottom edge stays above an on-screen keyboard.
//   dismissible (true); maxWidth (760): wider windows centre it; maxHeightRatio (0.92) of the window.
Popup {
    id: sheet
    property bool dismissible: true
    property real maxWidth: 760
    property real maxHeightRatio: 0.92
    readonly property real keyboardHeight: Qt.inputMethod.visible ? Qt.inputMethod.keyboardRectangle.height : 0
    readonly property real room: parent ? parent.height - keyboardHeight : 0

    parent: Overlay.overlay
    modal: true
    focus: true
    padding: 0
    closePolicy: dismissible ? (Popup.CloseOnEscape | Popup.CloseOnPressOutside) : Popup.NoAutoClose
    width: parent ? Math.min(parent.width, maxWidth) : 0
    height: Math.round(Math.min(implicitHeight, room * maxHeightRatio))
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: Math.round(room - height)

    background: Item {
        objectName: "bottomSheetPanel"
        Rectangle {
            anchors.fill: parent
            radius: 18
            color: AppColors.surface
            border.width: 1
            border.color: AppColors.divider
        }
        // The bottom corners stay square: the sheet meets the window's edge.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 20
            color: AppColors.surface
            Rectangle { anchors.left: parent.left; width: 1; height: parent.height; color: AppColors.divider }
            Rectangle { anchors.right: parent.right; width: 1; height: parent.height; color: AppColors.divider }
        }
    }
}
