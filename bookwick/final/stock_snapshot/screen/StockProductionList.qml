pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report

// The production entries of the selected month: a note first, each stock journal (tap: the voucher) with its
// lines, then the closing note.
//   list: {note, entries: [{key, title, voucherGuid, legs: [{label, value}]}], closingNote}; colors; ctx;
//   openVoucher(guid).
Column {
    id: list
    property var list: ({})
    property var colors
    property var ctx
    signal openVoucher(string guid)
    width: parent ? parent.width : 0
    spacing: 8
    StyledText {
        objectName: "production-note"
        visible: text !== ""
        width: parent.width
        wrapMode: Text.Wrap
        role: "caption"
        context: list.ctx
        text: list.list.note || ""
    }
    Repeater {
        model: list.list.entries || []
        delegate: Column {
            id: entry
            required property var modelData
            width: list.width
            spacing: 2
            Item {
                objectName: entry.modelData.key
                width: parent.width
                implicitHeight: journal.implicitHeight + 8
                StyledText {
                    id: journal
                    y: 4
                    width: parent.width
                    wrapMode: Text.Wrap
                    role: "reportAction"
                    tint: list.colors.accent
                    context: list.ctx
                    text: entry.modelData.title
                }
                VTapArea {
                    enabled: entry.modelData.voucherGuid !== ""
                    Accessible.name: entry.modelData.title
                    onTapped: list.openVoucher(entry.modelData.voucherGuid)
                }
            }
            Repeater {
                model: entry.modelData.legs
                delegate: Item {
                    id: leg
                    required property var modelData
                    width: list.width
                    implicitHeight: Math.max(legName.implicitHeight, legValue.implicitHeight) + 4
                    StyledText {
                        id: legName
                        y: 2
                        width: parent.width - legValue.width - 10
                        wrapMode: Text.Wrap
                        role: "deck"; size: 13; weight: 600
                        context: list.ctx
                        text: leg.modelData.label
                    }
                    StyledText {
                        id: legValue
                        y: 2
                        anchors.right: parent.right
                        width: Math.min(implicitWidth, list.width * 0.42)
                        horizontalAlignment: Text.AlignRight
                        wrapMode: Text.Wrap
                        role: "deck"; size: 14; weight: 700
                        context: list.ctx
                        text: leg.modelData.value
                    }
                }
            }
        }
    }
    StyledText {
        objectName: "production-closing-note"
        visible: text !== ""
        width: parent.width
        wrapMode: Text.Wrap
        role: "caption"
        context: list.ctx
        text: list.list.closingNote || ""
    }
}
