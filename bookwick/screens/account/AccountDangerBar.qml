import QtQuick
import Velmora
import Velmora.Account

// The bar pinned at the foot of an account page with one full-width red button (at most `maxWidth`
// wide, centred); while busy a small white spinner stands in place of its label.
//   label (text); tapActive (false draws the button disabled); tapped() on a tap; busy (bool);
//   buttonName (the button's objectName); maxWidth (number, 640).
Rectangle {
    id: bar
    property string label: ""
    property bool tapActive: false
    signal tapped()
    property bool busy: false
    property string buttonName: "accountDangerButton"
    property real maxWidth: 640
    readonly property real pad: WsPaint.isNarrow(width) ? 16 : 24
    implicitHeight: button.height + 12 + 14
    color: AppColors.surface

    Rectangle {
        width: parent.width
        height: 1
        color: AppColors.divider
    }
    VButton {
        id: button
        objectName: bar.buttonName
        y: 12
        width: Math.min(bar.width - 2 * bar.pad, bar.maxWidth)
        x: (bar.width - width) / 2
        look: WsLooks.primaryLarge
        fill: AppColors.dangerFg
        text: bar.busy ? "" : bar.label
        // Busy keeps the red face (the spinner reads on it); taps do nothing meanwhile.
        active: bar.busy || bar.tapActive
        onTapped: if (!bar.busy) bar.tapped()
        WsSpinner {
            objectName: "accountDangerSpinner"
            visible: bar.busy
            anchors.centerIn: parent
            color: WsPaint.onAccent
        }
    }
}
