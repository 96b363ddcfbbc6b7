import QtQuick
import Velmora
import Velmora.Report

// A detail row of the snapshot: title and value on one line, the subtitle under them; tapped(guid) when its
// voucher is to open.
Item {
    id: row
    required property string rowKey
    required property string title
    required property string subtitle
    required property string value
    required property string guid
    signal tapped(string guid)
    objectName: rowKey
    height: rowColumn.implicitHeight + 8
    Column {
        id: rowColumn
        width: parent.width
        spacing: 2
        Item {
            width: parent.width
            height: Math.max(rowTitle.implicitHeight, rowValue.implicitHeight)
            StyledText {
                id: rowTitle
                objectName: "rowTitle"
                width: parent.width - rowValue.implicitWidth - 12
                elide: Text.ElideRight
                role: "label"
                text: row.title
            }
            StyledText {
                id: rowValue
                objectName: "rowValue"
                anchors.right: parent.right
                role: "labelStrong"
                text: row.value
            }
        }
        StyledText {
            visible: text !== ""
            width: parent.width
            wrapMode: Text.Wrap
            role: "caption"
            text: row.subtitle
        }
    }
    MouseArea { anchors.fill: parent; enabled: row.guid !== ""; onClicked: row.tapped(row.guid) }
}
