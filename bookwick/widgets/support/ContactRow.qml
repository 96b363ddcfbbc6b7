import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Support

// One row of the contact card: the 36 x 36 tile, the label small above the value, and a copy button. A tap
// on the row opens; the copy button copies.
//   icon (a SupportIcons icon name), accent, label, value, copyTip, copyName; opened(), copied()
Item {
    id: row
    property string icon: ""
    property color accent: AppColors.supportBlueInk
    property string label: ""
    property string value: ""
    property string copyTip: ""
    property string copyName: ""
    signal opened()
    signal copied()
    readonly property real s: AppTypography.scale
    implicitHeight: Math.max(60, texts.implicitHeight + 20)

    VTapArea {
        radius: 10
        Accessible.name: row.label + ", " + row.value
        onTapped: row.opened()
    }
    Rectangle {
        id: tile
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 36
        height: 36
        radius: 10
        color: AppColors.supportBlueTile
        SupportIcon { anchors.centerIn: parent; name: row.icon; size: 20; color: row.accent }
    }
    Column {
        id: texts
        anchors.left: tile.right
        anchors.leftMargin: 12
        anchors.right: copy.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        VText {
            width: parent.width
            text: row.label
            font.pixelSize: 12 * row.s
            color: AppColors.textSecondary
            wrapMode: Text.Wrap
        }
        VText {
            id: valueText
            objectName: row.objectName + "-value"
            width: parent.width
            text: row.value
            font.pixelSize: 15 * row.s
            font.weight: Font.DemiBold
            color: AppColors.textPrimary
            // An address or number reads whole on one line, a little smaller where it must; only one too
            // long even at the smallest size is broken, anywhere.
            readonly property bool fitsSmall: smallest.advanceWidth <= width
            fontSizeMode: fitsSmall ? Text.HorizontalFit : Text.FixedSize
            minimumPixelSize: Math.round(12 * row.s)
            wrapMode: fitsSmall ? Text.NoWrap : Text.WrapAnywhere
            TextMetrics {
                id: smallest
                font.family: valueText.font.family
                font.weight: Font.DemiBold
                font.pixelSize: Math.round(12 * row.s)
                text: row.value
            }
        }
    }
    Item {
        id: copy
        objectName: row.copyName
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        width: 44
        height: 44
        SupportIcon { anchors.centerIn: parent; name: "copy"; size: 20; color: AppColors.textSecondary }
        HoverHandler { id: copyHover }
        VToolTip { text: row.copyTip; visible: copyHover.hovered }
        VTapArea {
            radius: 22
            Accessible.name: row.copyTip
            onTapped: row.copied()
        }
    }
}
