pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report

// A ranked row of the plain design: the rank in a 24 pt column, the name, the amount (beside it, or on its own
// line in the narrow form), the detail lines indented 24 pt and the share bar under them; a chevron while
// tappable.
//   rank, name, amount, tooltip, details (texts), barFraction (< 0: no bar), barColor, barKey, narrow (the
//   caller's C++ decision), nameLink (the name is a tap target of its own), tappable, key; tapped(), nameTapped().
Item {
    id: row
    property int rank: 1
    property string name
    property string amount
    property string tooltip
    property var details: []
    property real barFraction: -1
    property color barColor: AppColors.accent
    property string barKey
    property bool narrow: false
    property bool nameLink: false
    property bool tappable: false
    property string key
    signal tapped()
    signal nameTapped()
    objectName: key
    width: parent ? parent.width : implicitWidth
    implicitHeight: body.implicitHeight + 24

    VTapArea { radius: 12; enabled: row.tappable; onTapped: row.tapped() }
    Column {
        id: body
        y: 12
        width: row.width
        spacing: 4
        Item {
            width: parent.width
            height: Math.max(nameText.implicitHeight, row.narrow ? 0 : amountWide.implicitHeight)
            VText {
                width: 24
                text: String(row.rank)
                color: AppColors.muted
                font.pixelSize: 12 * AppTypography.scale
            }
            VText {
                id: nameText
                objectName: row.key + "-name"
                x: 24
                width: Math.min(implicitWidth, parent.width - 24 - (row.narrow ? 0 : amountWide.width + 12) - (row.tappable ? 20 : 0))
                wrapMode: Text.Wrap
                text: row.name
                color: row.nameLink ? AppColors.accent : AppColors.ink
                font.pixelSize: 14 * AppTypography.scale
                font.weight: Font.DemiBold
                VTapArea { enabled: row.nameLink; onTapped: row.nameTapped() }
            }
            VText {
                id: amountWide
                visible: !row.narrow
                anchors.right: chevron.visible ? chevron.left : parent.right
                width: (parent.width - 24) / 2 - 12
                horizontalAlignment: Text.AlignRight
                wrapMode: Text.WrapAnywhere
                text: row.amount
                color: AppColors.ink
                font.pixelSize: 15 * AppTypography.scale
                font.weight: Font.DemiBold
                HoverHandler { id: wideHover }
                VToolTip { text: row.tooltip; visible: wideHover.hovered && row.tooltip !== ""; delay: 500 }
            }
            VText {
                id: chevron
                visible: row.tappable
                anchors.right: parent.right
                width: 20
                horizontalAlignment: Text.AlignRight
                text: "›"
                color: AppColors.accent
                font.pixelSize: 18 * AppTypography.scale
            }
        }
        VText {
            visible: row.narrow
            width: parent.width
            horizontalAlignment: Text.AlignRight
            wrapMode: Text.WrapAnywhere
            text: row.amount
            color: AppColors.ink
            font.pixelSize: 15 * AppTypography.scale
            font.weight: Font.DemiBold
        }
        Repeater {
            model: row.details
            delegate: VText {
                required property string modelData
                x: 24
                width: body.width - 24
                wrapMode: Text.Wrap
                text: modelData
                color: AppColors.ink
                font.pixelSize: 12 * AppTypography.scale
            }
        }
        Item {
            visible: row.barFraction >= 0
            width: parent.width
            height: 14
            Rectangle {
                x: 24
                y: 8
                width: parent.width - 24
                height: 6
                radius: 4
                color: AppColors.track
                Rectangle {
                    objectName: row.barKey
                    width: parent.width * Math.max(0, row.barFraction)
                    height: parent.height
                    radius: 4
                    color: row.barColor
                }
            }
        }
    }
}
