import QtQuick
import Velmora
import Velmora.Report

// A detail row of the snapshot: title and value on one line (a chevron when it reacts to taps), the subtitle
// under them, then an item's share line and bar, then a note of at most two lines. tapped(guid) when the row
// is tapped; secondTapped(guid) when its subtitle is a tap target of its own (a receipt's paying entries).
Item {
    id: row
    required property string rowKey
    required property string title
    required property string subtitle
    required property string value
    required property string guid
    required property bool tappable
    required property string note
    required property string share
    required property double bar
    required property string secondKey
    signal tapped(string guid)
    signal secondTapped(string guid)
    objectName: rowKey
    height: rowColumn.implicitHeight + 8
    MouseArea { anchors.fill: parent; enabled: row.tappable; onClicked: row.tapped(row.guid) }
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
                width: Math.max(0, parent.width - rowValue.width - chevron.width - 12)
                elide: Text.ElideRight
                role: "label"
                text: row.title
            }
            StyledText {
                id: rowValue
                objectName: "rowValue"
                anchors.right: chevron.left
                anchors.rightMargin: chevron.width > 0 ? 4 : 0
                width: Math.min(implicitWidth, row.width * 0.5)
                elide: Text.ElideLeft
                horizontalAlignment: Text.AlignRight
                role: "labelStrong"
                text: row.value
            }
            StyledText {
                id: chevron
                objectName: "rowChevron"
                anchors.right: parent.right
                visible: row.tappable
                width: row.tappable ? 12 : 0
                role: "caption"
                text: "›"
            }
        }
        Item {
            visible: row.subtitle !== ""
            width: parent.width
            height: rowSubtitle.implicitHeight
            StyledText {
                id: rowSubtitle
                width: parent.width
                wrapMode: Text.Wrap
                role: "caption"
                text: row.subtitle + (row.secondKey !== "" ? " ›" : "")
            }
            MouseArea {
                objectName: row.secondKey
                anchors.fill: parent
                enabled: row.secondKey !== ""
                onClicked: row.secondTapped(row.guid)
            }
        }
        StyledText {
            visible: row.share !== ""
            width: parent.width
            role: "caption"
            text: row.share
        }
        Rectangle {
            objectName: "rowShareBar"
            visible: row.bar >= 0
            width: parent.width
            height: 4
            radius: 2
            color: AppColors.border
            Rectangle { width: parent.width * Math.max(0, Math.min(1, row.bar)); height: 4; radius: 2; color: AppColors.accent }
        }
        StyledText {
            visible: row.note !== ""
            width: parent.width
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            role: "caption"
            text: row.note
        }
    }
}
