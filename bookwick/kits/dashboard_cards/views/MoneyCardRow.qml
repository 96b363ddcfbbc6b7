import QtQuick
import Velmora
import Velmora.DashboardCards

// One row of the money cards: an optional icon on a tinted square, the name with a note under it, and
// the amount at text size 13 on the right. Not tappable.
//   name; value; note; noteRed; iconSvg (empty: no icon); iconBackground.
Item {
    id: row
    property string name: ""
    property string value: ""
    property string note: ""
    property bool noteRed: false
    property string iconSvg: ""
    property color iconBackground: "transparent"
    readonly property real textLeft: iconSvg.length > 0 ? 48 : 0
    implicitHeight: Math.max(iconSvg.length > 0 ? 36 : 0, texts.implicitHeight)
    height: implicitHeight

    Rectangle {
        visible: row.iconSvg.length > 0
        width: 36; height: 36; radius: 10
        color: row.iconBackground
        anchors.verticalCenter: parent.verticalCenter
        SvgIconView { anchors.centerIn: parent; width: 18; height: 18; svg: row.iconSvg }
    }
    Column {
        id: texts
        x: row.textLeft
        width: Math.max(0, row.width - row.textLeft - amount.width - 8)
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        VText {
            objectName: "money-card-row-name"
            width: parent.width
            text: row.name
            font.pixelSize: 14
            font.weight: Font.Medium
            elide: Text.ElideRight
        }
        VText {
            objectName: "money-card-row-note"
            visible: row.note.length > 0
            width: parent.width
            text: row.note
            font.pixelSize: 12
            color: row.noteRed ? AppColors.negativeRed : AppColors.textSecondary
            wrapMode: Text.WordWrap
        }
    }
    VText {
        id: amount
        objectName: "money-card-row-value"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: row.value
        font.pixelSize: 13
        font.weight: Font.DemiBold
    }
}
