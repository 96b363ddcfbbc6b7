import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report

// What stands in the page while the first read runs: a spinner (none with animations off) over its label.
Item {
    id: root
    property string label
    implicitHeight: column.implicitHeight
    Column {
        id: column
        width: Math.min(root.width - 32, 420)
        anchors.centerIn: parent
        spacing: 12
        BusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            running: OnbMotion.durationFor(1000) > 0
            visible: running
        }
        VText {
            objectName: "salesBillLoadingLabel"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            readonly property var style: OnbPalette.reportBody(OnbPalette.context)
            text: root.label
            font: style.font
            color: style.color
        }
    }
}
