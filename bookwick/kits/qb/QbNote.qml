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

    StyledText {
        id: body
        objectName: "qbNoteText"
        role: "reportBody"
        x: 16
        y: 16
        width: Math.max(0, root.width - 32)
        text: root.text
        lineHeight: roleStyle.lineHeight
        wrapMode: Text.Wrap
    }
}
