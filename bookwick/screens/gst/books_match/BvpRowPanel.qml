pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Gst

// The expanded panel of a row: why it is here, what it is flagged for, the money on both sides, where it
// sits in Tally and the way to its full evidence.
Rectangle {
    id: root
    objectName: "bvp-row-panel"
    required property GstBvpRowsView rows
    required property var panel
    property int row: -1
    readonly property real s: AppTypography.scale
    implicitHeight: body.implicitHeight + 24
    radius: 8
    color: "transparent"
    border.color: rows.borderColor()

    component Head: VText {
        font.pixelSize: 10 * root.s
        font.bold: true
        font.letterSpacing: 1.2
        font.capitalization: Font.AllUppercase
        color: root.rows.ink(2)
    }

    Column {
        id: body
        x: 12; y: 12
        width: parent.width - 24
        spacing: 6
        Head { text: "Why this row is here" }
        VText { width: parent.width; wrapMode: Text.Wrap; text: root.panel.why; color: root.rows.ink(1); font.pixelSize: 12.5 * root.s }
        Head { visible: root.panel.flagged.length > 0; text: "What this row is flagged for" }
        Repeater {
            model: root.panel.flagged
            delegate: VText { required property string modelData; text: modelData; color: root.rows.ink(1); font.pixelSize: 12.5 * root.s }
        }
        Head { text: "The money, both sides" }
        Flow {
            width: parent.width
            spacing: 16
            Repeater {
                model: root.panel.money
                delegate: Column {
                    id: columnDelegate
                    required property var modelData
                    VText { text: columnDelegate.modelData.label; color: root.rows.ink(2); font.pixelSize: 11 * root.s }
                    VText { text: columnDelegate.modelData.value; color: root.rows.ink(1); font.pixelSize: 13 * root.s; font.bold: true }
                }
            }
        }
        Head { visible: root.panel.inTally !== ""; text: "In Tally" }
        VText { visible: root.panel.inTally !== ""; text: root.panel.inTally; color: root.rows.ink(1); font.pixelSize: 12.5 * root.s }
        VText {
            objectName: "bvp-open-evidence"
            visible: root.panel.openEvidence
            text: "⤢  Open full evidence"
            color: root.rows.ink(7)
            font.pixelSize: 12.5 * root.s
            font.bold: true
            MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: root.rows.openDrawer(root.row) }
        }
    }
}
