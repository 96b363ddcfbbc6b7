import QtQuick
import Velmora
import Velmora.Drilldown

// The closing note: "How these figures were read", folded until tapped.
Rectangle {
    id: caveat
    property string note: ""
    property bool open: false
    readonly property real s: AppTypography.scale
    readonly property real inset: width >= 520 ? 28 : 20
    width: parent ? parent.width : 0
    implicitHeight: col.implicitHeight + 16 + 1
    color: AppColors.voucherPaper

    Rectangle { width: parent.width; height: 1; color: AppColors.voucherHairline }
    Column {
        id: col
        x: caveat.inset
        y: 9
        width: Math.max(0, Math.min(620, caveat.width - 2 * caveat.inset))
        Item {
            objectName: "voucher-caveat-header"
            width: parent.width
            height: Math.max(24, title.implicitHeight + 4)
            Accessible.role: Accessible.Button
            Accessible.name: title.text
            Accessible.checkable: true
            Accessible.checked: caveat.open
            VText {
                id: title
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width - 20)
                elide: Text.ElideRight
                text: "How these figures were read"
                font.pixelSize: 12 * caveat.s
                font.weight: Font.DemiBold
                color: AppColors.voucherMuted
            }
            VText {
                anchors.left: title.right
                anchors.leftMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                text: caveat.open ? "▴" : "▾"
                font.pixelSize: 14
                color: AppColors.voucherMuted
                Accessible.ignored: true
            }
            VTapArea { onTapped: caveat.open = !caveat.open }
        }
        Item { visible: caveat.open; width: 1; height: 8 }
        VText {
            objectName: "voucher-caveat-body"
            visible: caveat.open
            width: parent.width
            wrapMode: Text.Wrap
            text: caveat.note
            font.pixelSize: 12 * caveat.s
            color: AppColors.voucherInk
        }
    }
}
