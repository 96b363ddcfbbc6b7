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
                    required property var modelData
                    required property int index
                    objectName: modelData.objectName
                    width: line.implicitWidth + 28
                    height: strip.height
                    Row {
                        id: line
                        anchors.centerIn: parent
                        spacing: 6
                        Rectangle {
                            visible: tab.modelData.dot !== 0
                            width: 7; height: 7; radius: 3.5
                            anchors.verticalCenter: parent.verticalCenter
                            color: root.rows.ink(tab.modelData.dot)
                        }
                        VText {
                            text: tab.modelData.label
                            color: root.rows.ink(tab.modelData.labelTone)
                            font.pixelSize: 13 * root.s
                            font.weight: tab.modelData.bold ? Font.Bold : Font.Medium
                        }
                        VText {
                            objectName: tab.modelData.objectName + "-count"
                            visible: tab.modelData.count !== ""
                            text: tab.modelData.count
                            color: root.rows.ink(tab.modelData.countTone)
                            font.pixelSize: 13 * root.s
                            font.bold: true
                        }
                        VText {
                            objectName: tab.modelData.objectName + "-plus"
                            visible: tab.modelData.plus !== ""
                            text: tab.modelData.plus
                            color: root.rows.ink(2)
                            opacity: 0.75
                            font.pixelSize: 11 * root.s
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width; height: 2
                        color: tab.modelData.underlined ? root.rows.ink(7) : "transparent"
                    }
                    MouseArea {
                        anchors.fill: parent
                        enabled: tab.modelData.enabled
                        cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                        onClicked: root.rows.selectTab(tab.index)
                    }
                }
            }
        }
    }
}
