pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Gst

// The strip of five tabs: "Summary", then the four buckets with their open counts and explained rows.
Rectangle {
    id: root
    objectName: "bvp-tabs"
    required property GstBvpRowsView rows
    readonly property real s: AppTypography.scale
    height: Math.max(38, strip.implicitHeight)
    color: rows.panelColor()
    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: root.rows.borderColor() }

    Flickable {
        anchors.fill: parent
        contentWidth: strip.implicitWidth
        flickableDirection: Flickable.HorizontalFlick
        clip: true
        Row {
            id: strip
            height: parent.height
            Repeater {
                model: root.rows.tabs
                delegate: Item {
                    id: tab
                    required property string tabName
                    required property string label
                    required property bool tabEnabled
                    required property int labelTone
                    required property bool bold
                    required property int dot
                    required property string count
                    required property int countTone
                    required property string plus
                    required property bool underlined
                    required property int index
                    objectName: tabName
                    width: line.implicitWidth + 28
                    height: strip.height
                    Row {
                        id: line
                        anchors.centerIn: parent
                        spacing: 6
                        Rectangle {
                            visible: tab.dot !== 0
                            width: 7; height: 7; radius: 3.5
                            anchors.verticalCenter: parent.verticalCenter
                            color: root.rows.ink(tab.dot)
                        }
                        VText {
                            text: tab.label
                            color: root.rows.ink(tab.labelTone)
                            font.pixelSize: 13 * root.s
                            font.weight: tab.bold ? Font.Bold : Font.Medium
                        }
                        VText {
                            objectName: tab.tabName + "-count"
                            visible: tab.count !== ""
                            text: tab.count
                            color: root.rows.ink(tab.countTone)
                            font.pixelSize: 13 * root.s
                            font.bold: true
                        }
                        VText {
                            objectName: tab.tabName + "-plus"
                            visible: tab.plus !== ""
                            text: tab.plus
                            color: root.rows.ink(2)
                            opacity: 0.75
                            font.pixelSize: 11 * root.s
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width; height: 2
                        color: tab.underlined ? root.rows.ink(7) : "transparent"
                    }
                    MouseArea {
                        anchors.fill: parent
                        enabled: tab.tabEnabled
                        cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                        onClicked: root.rows.selectTab(tab.index)
                    }
                }
            }
        }
    }
}
