import QtQuick
import Velmora
import Velmora.Report

// A label and its amount: side by side (four parts to six, 12 pt apart), or the label above the amount when
// `stacked`; a chevron at the right while tappable.
//   label, amount, tooltip (the amount when empty), under (a view under the amount), linkLabel, tappable,
//   stacked (the caller's C++ decision), key (objectName), inkColor/accentColor (a page that draws light
//   whatever the app's theme passes its own); tapped().
Item {
    id: line
    property string label
    property string amount
    property string tooltip
    property bool linkLabel: false
    property bool tappable: false
    property bool stacked: false
    property string key
    property Component under: null
    property color inkColor: AppColors.ink
    property color accentColor: AppColors.accent
    signal tapped()
    objectName: key
    width: parent ? parent.width : implicitWidth
    implicitHeight: body.implicitHeight + 24

    readonly property real room: width - 24
    Item {
        id: body
        y: 12
        width: line.room
        readonly property real amountHeight: amountText.implicitHeight + (underView.active ? underView.height : 0)
        implicitHeight: line.stacked ? labelText.implicitHeight + 2 + amountHeight
                                     : Math.max(labelText.implicitHeight, amountHeight)
        VText {
            id: labelText
            width: line.stacked ? parent.width : (parent.width - 12) * 0.4
            wrapMode: Text.Wrap
            text: line.label
            color: line.linkLabel && line.tappable ? line.accentColor : line.inkColor
            font.pixelSize: 13 * AppTypography.scale
        }
        VText {
            id: amountText
            objectName: line.key + "-amount"
            x: line.stacked ? 0 : labelText.width + 12
            y: line.stacked ? labelText.implicitHeight + 2 : 0
            width: line.stacked ? parent.width : (parent.width - 12) * 0.6
            horizontalAlignment: Text.AlignRight
            wrapMode: Text.WrapAnywhere
            text: line.amount
            color: line.inkColor
            font.pixelSize: 15 * AppTypography.scale
            font.weight: Font.DemiBold
            HoverHandler { id: amountHover }
            VToolTip { text: line.tooltip !== "" ? line.tooltip : line.amount; visible: amountHover.hovered; delay: 500 }
        }
        BoundLoader {
            id: underView
            x: amountText.x
            y: amountText.y + amountText.implicitHeight
            width: amountText.width
            active: line.under !== null
            visible: active
            sourceComponent: line.under
        }
    }
    VText {
        visible: line.tappable
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 24
        horizontalAlignment: Text.AlignHCenter
        text: "›"
        color: line.accentColor
        font.pixelSize: 18 * AppTypography.scale
    }
    VTapArea { enabled: line.tappable; onTapped: line.tapped() }
}
