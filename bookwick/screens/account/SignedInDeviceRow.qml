import QtQuick
import Velmora
import Velmora.Account

// One device of the signed-in devices list: its kind's icon, its name, the detail line and, for another
// device, a "Sign out" text button (a spinner while it is being signed out).
// A delegate of the state's device rows, which give it deviceId, title, detail, icon (texts) and busy (this
// device is being signed out).
//   signOutControl (bool); signOutActive (false disables the button); signOutTapped() on a tap.
Item {
    id: row
    required property string deviceId
    required property string title
    required property string detail
    required property string icon
    required property bool busy
    property bool signOutControl: false
    property bool signOutActive: false
    signal signOutTapped()
    objectName: "signed-in-device-" + deviceId
    readonly property real s: AppTypography.scale
    readonly property bool wide: !WsPaint.isNarrow(width)
    readonly property real padX: wide ? 16 : 14
    readonly property real padY: 13
    implicitHeight: Math.max(bubble.height, column.height, trailing.height) + 2 * padY

    Rectangle {
        id: bubble
        x: row.padX
        y: row.padY
        width: 36
        height: 36
        radius: 10
        color: AppColors.pillBg
        DeviceKindIcon {
            objectName: "deviceKindIcon"
            anchors.centerIn: parent
            name: row.icon
            size: 20
            color: AppColors.textSecondary
        }
    }
    Column {
        id: column
        x: bubble.x + bubble.width + 12
        y: row.padY
        width: Math.max(0, (trailing.visible ? trailing.x - 10 : row.width - row.padX) - x)
        spacing: 3
        VText {
            objectName: "deviceTitle"
            width: parent.width
            text: row.title
            color: AppColors.textPrimary
            font.pixelSize: 14 * row.s
            font.weight: 700
            // Names are at most 60 characters: wrapped whole, never cut.
            wrapMode: Text.Wrap
        }
        VText {
            objectName: "deviceDetail"
            visible: text !== ""
            width: parent.width
            text: row.detail
            color: AppColors.textSecondary
            font.pixelSize: 12 * row.s
            lineHeight: 1.3
            wrapMode: Text.Wrap
        }
    }
    Item {
        id: trailing
        visible: row.signOutControl
        width: Math.max(signOutLabel.implicitWidth + 20, 36)
        height: Math.max(signOutLabel.implicitHeight + 14, 32)
        x: row.width - row.padX + 6 - width
        y: row.padY + 2
        WsSpinner {
            objectName: "deviceSpinner"
            visible: row.busy
            anchors.centerIn: parent
            color: AppColors.dangerFg
        }
        Item {
            objectName: "sign-out-" + row.deviceId
            visible: !row.busy
            anchors.fill: parent
            readonly property bool active: row.signOutActive
            opacity: active ? 1 : 0.45
            VText {
                id: signOutLabel
                anchors.centerIn: parent
                text: "Sign out"
                color: AppColors.dangerFg
                font.pixelSize: 13 * row.s
                font.weight: 700
            }
            WsInkSurface {
                anchors.fill: parent
                radius: 9
                ink: AppColors.dangerFg
                enabled: parent.active
                onClicked: row.signOutTapped()
            }
        }
    }
}
