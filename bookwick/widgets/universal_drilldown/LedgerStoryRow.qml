import QtQuick
import Velmora
import Velmora.Report

// One row of the ledger story: a name with an optional caption at the left, the value at the right; the
// total row in the strong styles. A row that leads somewhere reacts to a tap.
Item {
    id: row
    property string name
    property string caption
    property string value
    property bool total: false
    property bool divider: true
    property bool tappable: false
    signal tapped()
    width: parent ? parent.width : implicitWidth
    implicitHeight: Math.max(texts.implicitHeight, valueText.implicitHeight) + 20 + (divider ? 1 : 0)
    Accessible.role: tappable ? Accessible.Button : Accessible.StaticText
    Accessible.name: name + " " + value

    Column {
        id: texts
        y: 10
        width: row.width - valueText.width - 12
        VText {
            readonly property var style: row.total ? AppTypography.labelStrong(AppTypography.context)
                                                   : AppTypography.weighted(AppTypography.rowName(AppTypography.context), 500)
            width: parent.width
            text: row.name
            font: style.font
            color: style.color
            wrapMode: Text.Wrap
        }
        StyledText {
            role: "caption"
            width: parent.width
            visible: row.caption.length > 0
            text: row.caption
            wrapMode: Text.Wrap
        }
    }
    StyledText {
        id: valueText
        objectName: "ledger-story-value"
        role: "metric"
        size: row.total ? 17 : 14.5
        x: row.width - width
        y: 10
        width: Math.min(implicitWidth, row.width * 0.55)
        horizontalAlignment: Text.AlignRight
        text: row.value
        wrapMode: Text.Wrap
    }
    Rectangle {
        visible: row.divider
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: AppColors.border
    }
    MouseArea {
        anchors.fill: parent
        enabled: row.tappable
        onClicked: row.tapped()
    }
}
