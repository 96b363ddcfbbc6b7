pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.WorkspaceKit

// What the detail pane shows with no voucher: how a voucher gets from the phone into Tally.
Item {
    id: empty
    property string title: ""
    readonly property real s: AppTypography.scale
    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 560)
        spacing: 14
        VText {
            objectName: "inboxDetailEmptyTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: empty.title
            font.pixelSize: 15 * empty.s
            font.weight: Font.DemiBold
            color: AppColors.textPrimary
        }
        Rectangle {
            width: parent.width
            height: steps.implicitHeight + 24
            radius: 12
            color: AppColors.background
            Flow {
                id: steps
                x: 12; y: 12
                width: parent.width - 24
                spacing: 10
                Repeater {
                    model: [
                        { icon: "phone", label: "Saved on phone", caption: "Velmora phone app" },
                        { icon: "download", label: "Fetch new", caption: "brings it to this PC" },
                        { icon: "send", label: "Write to Tally", caption: "posts it into the company" }
                    ]
                    Row {
                        id: rowDelegate
                        required property var modelData
                        required property int index
                        spacing: 8
                        WsIcon { visible: rowDelegate.index > 0; anchors.verticalCenter: parent.verticalCenter; name: "arrow-forward"; size: 14 * empty.s; color: AppColors.textSecondary }
                        Rectangle {
                            width: 30 * empty.s; height: 30 * empty.s; radius: 8
                            color: AppColors.surface; border.width: 1; border.color: AppColors.divider
                            WsIcon { anchors.centerIn: parent; name: rowDelegate.modelData.icon; size: 15 * empty.s; color: AppColors.textPrimary }
                        }
                        Column {
                            VText { text: rowDelegate.modelData.label; font.pixelSize: 12.5 * empty.s; font.weight: Font.DemiBold; color: AppColors.textPrimary }
                            VText { text: rowDelegate.modelData.caption; font.pixelSize: 11.5 * empty.s; color: AppColors.textSecondary }
                        }
                    }
                }
            }
        }
    }
}
