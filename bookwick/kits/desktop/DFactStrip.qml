pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.DesktopWidgets

// A row of facts of equal width; only the first has no rule and no inset.
//   facts: a list model with the roles label and value.
Item {
    id: strip
    objectName: "dFactStrip"
    property var facts: null
    property bool fillWidth: true
    readonly property int count: facts ? facts.count : 0

    implicitHeight: row.implicitHeight
    // A short fixed list inside a card: every fact is in sight, so a Repeater.
    Row {
        id: row
        width: strip.width
        Repeater {
            model: strip.facts
            DFact {
                required label
                required value
                required property int index
                width: strip.count > 0 ? strip.width / strip.count : 0
                first: index === 0
            }
        }
    }
}
