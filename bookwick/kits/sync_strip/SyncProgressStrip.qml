import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.SyncStrip

// A thin full-width strip at the top of the content: the background sync's company, phase and percentage
// over a bar while it runs, then its outcome with a close control until dismissed. It takes no space when
// there is nothing to show.
Rectangle {
    id: strip
    objectName: "syncProgressStrip"
    readonly property alias stripState: viewState
    width: parent ? parent.width : implicitWidth
    implicitHeight: viewState.shown ? lineRow.height + 14 + (viewState.running ? 3 : 0) : 0
    height: implicitHeight
    visible: viewState.shown
    color: viewState.background
    clip: true

    SyncProgressStripState { id: viewState }

    Item {
        id: lineRow
        x: 16
        y: 7
        width: strip.width - 32
        height: Math.max(15, lineText.implicitHeight)

        WsSpinner {
            objectName: "syncStripSpinner"
            visible: viewState.running
            width: 13
            height: 13
            anchors.verticalCenter: parent.verticalCenter
            color: viewState.accent
        }
        WsIcon {
            objectName: "syncStripIcon"
            visible: !viewState.running
            anchors.verticalCenter: parent.verticalCenter
            name: viewState.icon
            size: 15
            color: viewState.accent
        }
        VText {
            id: lineText
            objectName: "syncStripLine"
            x: (viewState.running ? 13 : 15) + 10
            width: Math.max(0, trail.x - 12 - x)
            anchors.verticalCenter: parent.verticalCenter
            text: viewState.line
            font.pixelSize: 12 * AppTypography.scale
            font.weight: Font.DemiBold
            color: viewState.lineInk
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Item {
            id: trail
            x: lineRow.width - width
            width: viewState.running ? percentText.implicitWidth : 22
            height: parent.height
            VText {
                id: percentText
                objectName: "syncStripPercent"
                visible: viewState.running
                anchors.verticalCenter: parent.verticalCenter
                text: viewState.percentText
                font.pixelSize: 12 * AppTypography.scale
                font.weight: Font.Bold
                color: viewState.accent
            }
            Item {
                objectName: "syncStripClose"
                visible: !viewState.running
                width: 22
                height: 22
                anchors.verticalCenter: parent.verticalCenter
                WsIcon {
                    anchors.centerIn: parent
                    name: "close"
                    size: 14
                    color: viewState.accent
                }
                VTapArea {
                    objectName: "syncStripCloseTap"
                    radius: 11
                    enabled: !viewState.running
                    Accessible.name: "Dismiss"
                    onTapped: viewState.acknowledge()
                }
            }
        }
    }
    Rectangle {
        objectName: "syncStripBar"
        visible: viewState.running
        y: lineRow.y + lineRow.height + 7
        width: strip.width
        height: 3
        color: viewState.track
        Rectangle {
            objectName: "syncStripBarFill"
            width: parent.width * viewState.percent
            height: parent.height
            color: viewState.accent
        }
    }
}
