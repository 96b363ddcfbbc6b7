import QtQuick
import Velmora
import Velmora.DesktopWidgets

// A row of facts of equal width; only the first has no rule and no inset.
//   facts: a list of {label, value}.
Item {
    id: strip
    objectName: "dFactStrip"
    property var facts: []
    property bool fillWidth: true
    readonly property int count: facts ? facts.length : 0

    implicitHeight: row.implicitHeight
    // A short fixed list inside a card: every fact is in sight, so a Repeater.
    Row {
        id: row
        width: strip.width
        Repeater {
            model: strip.facts
            DFact {
                required property var modelData
                required property int index
                width: strip.count > 0 ? strip.width / strip.count : 0
                label: modelData.label
                value: modelData.value
                first: index === 0
            }
        }
    }
}
