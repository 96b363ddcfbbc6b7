import QtQuick
import Velmora.Drilldown

// A key's name in its small frame after a button's label: `name` is the key.
Item {
    property alias name: cap.text
    implicitWidth: cap.implicitWidth
    implicitHeight: cap.implicitHeight
    LedgerKeycap { id: cap; anchors.fill: parent }
}
