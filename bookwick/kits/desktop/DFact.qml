import QtQuick
import Velmora
import Velmora.DesktopWidgets

// A label in the muted tone over a semi-bold value (one line, cut with an ellipsis); unless `first`, a
// line-tone rule on its left side and an inset before the texts.
//   label; value; first.
Item {
    id: fact
    objectName: "dFact"
    property string label: ""
    property string value: ""
    property bool first: false
    readonly property real inset: first ? 0 : 16
    readonly property real s: AppTypography.scale

    implicitWidth: inset + Math.max(labelText.implicitWidth, valueText.implicitWidth)
    implicitHeight: texts.implicitHeight

    Rectangle {
        objectName: "dFactRule"
        visible: !fact.first
        width: 1
        height: parent.height
        color: DesktopUi.line
    }
    Column {
        id: texts
        x: fact.inset
        width: Math.max(0, fact.width - x - 8)
        spacing: 3
        VText {
            id: labelText
            objectName: "dFactLabel"
            width: parent.width
            text: fact.label
            color: DesktopUi.muted
            font.pixelSize: 12 * fact.s
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        VText {
            id: valueText
            objectName: "dFactValue"
            width: parent.width
            text: fact.value
            color: DesktopUi.text
            font.pixelSize: 15 * fact.s
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
