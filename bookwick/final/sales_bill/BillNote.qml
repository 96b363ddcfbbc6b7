import QtQuick
import Velmora
import Velmora.Report

// A note in the report body style, inside a padding of 16.
Item {
    id: root
    property string text
    property string name: ""
    width: parent ? parent.width : implicitWidth
    implicitHeight: label.implicitHeight + 32
    VText {
        id: label
        objectName: root.name
        x: 16
        y: 16
        width: root.width - 32
        wrapMode: Text.Wrap
        readonly property var style: OnbPalette.reportBody(OnbPalette.context)
        text: root.text
        font: style.font
        color: style.color
    }
}
