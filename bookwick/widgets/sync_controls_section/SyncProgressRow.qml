import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.DesktopWidgets
import Velmora.SyncControls

// The running action's progress: a sync icon, the title over the stage, a bar filled to the fraction and
// the percentage. From 560 wide all in one line (the bar 180 wide, the percentage at the right); narrower,
// the title line carries the icon and the percentage, the bar runs the full width and the stage comes last.
// Nothing while no run has passed its Tally check.
//   section: the SyncControlsSectionState.
Item {
    id: row
    objectName: "syncProgressRow"
    property SyncControlsSectionState section: null
    property bool fillWidth: true
    readonly property bool shown: section !== null && section.hasProgress
    readonly property bool wide: width >= 560
    readonly property real s: AppTypography.scale
    visible: shown
    implicitWidth: 560
    implicitHeight: !shown ? 0 : wide ? Math.max(36, texts.implicitHeight) : narrowColumn.implicitHeight

    component Bar: Rectangle {
        property real fraction: 0
        height: 6
        radius: 3
        color: DesktopUi.line
        Rectangle {
            objectName: "syncProgressFill"
            width: parent.width * Math.max(0, Math.min(1, parent.fraction))
            height: parent.height
            radius: parent.radius
            color: DesktopUi.accent
        }
    }

    // Wide: one line.
    Item {
        visible: row.wide
        anchors.fill: parent
        WsIcon {
            id: wideIcon
            name: "sync"
            size: 18
            color: DesktopUi.accent
            anchors.verticalCenter: parent.verticalCenter
        }
        Column {
            id: texts
            x: wideIcon.width + 10
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, wideBar.x - x - 14)
            spacing: 1
            VText {
                objectName: row.wide ? "syncProgressTitle" : ""
                width: parent.width
                text: row.shown ? row.section.progressTitle : ""
                font.pixelSize: 13 * row.s
                font.weight: Font.Bold
                elide: Text.ElideRight
            }
            VText {
                objectName: row.wide ? "syncProgressStage" : ""
                width: parent.width
                text: row.shown ? row.section.progressStage : ""
                color: DesktopUi.muted
                font.pixelSize: 12 * row.s
                elide: Text.ElideRight
            }
        }
        Bar {
            id: wideBar
            width: 180
            x: widePercent.x - width - 12
            anchors.verticalCenter: parent.verticalCenter
            fraction: row.shown ? row.section.progressFraction : 0
        }
        VText {
            id: widePercent
            objectName: row.wide ? "syncProgressPercent" : ""
            width: Math.max(implicitWidth, 40 * row.s)
            x: parent.width - width
            horizontalAlignment: Text.AlignRight
            anchors.verticalCenter: parent.verticalCenter
            text: row.shown ? row.section.progressPercent : ""
            font.pixelSize: 13 * row.s
            font.weight: Font.DemiBold
        }
    }

    // Narrow: the title line, the bar, the stage.
    Column {
        id: narrowColumn
        visible: !row.wide
        width: parent.width
        spacing: 6
        Item {
            width: parent.width
            height: Math.max(18, narrowTitle.implicitHeight)
            WsIcon {
                id: narrowIcon
                name: "sync"
                size: 18
                color: DesktopUi.accent
                anchors.verticalCenter: parent.verticalCenter
            }
            VText {
                id: narrowTitle
                objectName: row.wide ? "" : "syncProgressTitle"
                x: narrowIcon.width + 8
                width: Math.max(0, narrowPercent.x - x - 8)
                anchors.verticalCenter: parent.verticalCenter
                text: row.shown ? row.section.progressTitle : ""
                font.pixelSize: 13 * row.s
                font.weight: Font.Bold
                elide: Text.ElideRight
            }
            VText {
                id: narrowPercent
                objectName: row.wide ? "" : "syncProgressPercent"
                x: parent.width - width
                anchors.verticalCenter: parent.verticalCenter
                text: row.shown ? row.section.progressPercent : ""
                font.pixelSize: 13 * row.s
                font.weight: Font.DemiBold
            }
        }
        Bar {
            width: parent.width
            fraction: row.shown ? row.section.progressFraction : 0
        }
        VText {
            objectName: row.wide ? "" : "syncProgressStage"
            width: parent.width
            text: row.shown ? row.section.progressStage : ""
            color: DesktopUi.muted
            font.pixelSize: 12 * row.s
            wrapMode: Text.Wrap
        }
    }
}
