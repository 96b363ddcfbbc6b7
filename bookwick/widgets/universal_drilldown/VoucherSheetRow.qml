import QtQuick
import Velmora
import Velmora.Report

// One line of a phone sheet card: the name (and a caption under it) at the left, the figure at the right,
// shrunk to fit a box of at most 170. A row with a ledger reacts to a tap.
Item {
    id: root
    property string label
    property string sub
    property string value
    property bool muted: false
    property bool total: false
    property bool tappable: false
    signal tapped()
    readonly property real scale: AppTypography.scale
    readonly property real topPad: total ? 12 : 10
    readonly property real bottomPad: total ? 0 : 10
    width: parent ? parent.width : implicitWidth
    implicitHeight: topPad + Math.max(names.implicitHeight, amount.implicitHeight) + bottomPad
    Accessible.role: tappable ? Accessible.Button : Accessible.StaticText
    Accessible.name: label + " " + value

    Column {
        id: names
        y: root.topPad
        anchors.left: parent.left
        anchors.right: amountBox.left
        anchors.rightMargin: 12
        VText {
            id: name
            objectName: "sheetRowLabel"
            readonly property var style: root.total ? AppTypography.labelStrong(AppTypography.context)
                                                    : AppTypography.rowName(AppTypography.context)
            width: parent.width
            text: root.label
            font.family: style.font.family
            font.weight: root.muted && !root.total ? Font.Medium : style.font.weight
            font.pixelSize: root.total ? 14.5 * root.scale : style.font.pixelSize
            color: root.muted && !root.total ? AppColors.muted : style.color
            wrapMode: Text.Wrap
        }
        StyledText {
            objectName: "sheetRowSub"
            role: "caption"
            width: parent.width
            visible: root.sub.length > 0
            text: root.sub
            lineHeight: roleStyle.lineHeight
            wrapMode: Text.Wrap
        }
    }
    // The figure on one line, scaled down (never up) to fit, right-aligned.
    Item {
        id: amountBox
        readonly property real natural: probe.implicitWidth
        anchors.right: parent.right
        y: root.topPad
        width: Math.min(natural, 170, root.width * 0.6)
        height: amount.implicitHeight
        VText {
            id: probe
            visible: false
            text: root.value
            font: amount.roleStyle.font
        }
        StyledText {
            id: amount
            objectName: "sheetRowValue"
            role: "metric"
            size: root.total ? 17 : 14.5
            anchors.fill: parent
            text: root.value
            horizontalAlignment: Text.AlignRight
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 8
            maximumLineCount: 1
        }
    }
    Rectangle {
        visible: !root.total
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: AppColors.border
    }
    // A mouse area takes the press: the sheet may sit in a popup over another page.
    MouseArea {
        anchors.fill: parent
        enabled: root.tappable
        onClicked: root.tapped()
    }
}
