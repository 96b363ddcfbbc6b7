import QtQuick
import Velmora
import Velmora.Report

// The kit's paragraph for explanations, notes under lists and empty states.
Item {
    id: root
    property string text
    width: parent ? parent.width : implicitWidth
    implicitWidth: body.implicitWidth + 32
    implicitHeight: body.implicitHeight + 32

    VText {
        id: body
        objectName: "qbNoteText"
        readonly property var style: OnbPalette.reportBody(OnbPalette.context)
        x: 16
        y: 16
        width: Math.max(0, root.width - 32)
        text: root.text
        font: style.font
        color: style.color
        lineHeight: style.lineHeight
        wrapMode: Text.Wrap
    }
}
