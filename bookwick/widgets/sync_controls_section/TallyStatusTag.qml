import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.DesktopWidgets
import Velmora.SyncControls

// Why Tally is not ready, from the last check whoever made it: an icon, the title, the message (at most two
// lines) and "Check again" (inert while a run is going). Amber when a company must be opened or chosen,
// red otherwise; nothing at all while Tally is ready.
//   section: the SyncControlsSectionState.
Rectangle {
    id: tag
    objectName: "tallyStatusTag"
    property SyncControlsSectionState section: null
    property bool fillWidth: true
    readonly property bool shown: section !== null && section.hasStatus
    readonly property real s: AppTypography.scale
    visible: shown
    implicitWidth: 420
    implicitHeight: shown ? Math.max(44, Math.max(texts.implicitHeight, again.implicitHeight) + 20) : 0
    radius: 10
    color: shown ? section.statusGround : "transparent"
    border.width: 1
    border.color: shown ? Qt.rgba(section.statusInk.r, section.statusInk.g, section.statusInk.b, 0.35) : "transparent"

    WsIcon {
        id: icon
        objectName: "tallyStatusIcon"
        x: 12
        y: 12
        name: tag.shown ? tag.section.statusIcon : ""
        size: 18
        color: tag.shown ? tag.section.statusInk : "transparent"
    }
    Column {
        id: texts
        x: icon.x + icon.width + 10
        y: 10
        width: Math.max(0, again.x - x - 10)
        spacing: 2
        VText {
            objectName: "tallyStatusTitle"
            width: parent.width
            text: tag.shown ? tag.section.statusTitle : ""
            // Dark ink on the pale ground in either theme (the ground does not follow the theme); the
            // icon and the edge carry the tone.
            color: AppColors.textPrimaryFor(false)
            font.pixelSize: 13 * tag.s
            font.weight: Font.Bold
            wrapMode: Text.Wrap
        }
        VText {
            objectName: "tallyStatusMessage"
            width: parent.width
            text: tag.shown ? tag.section.statusMessage : ""
            color: AppColors.textPrimaryFor(false)
            font.pixelSize: 12 * tag.s
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }
    VButton {
        id: again
        objectName: "tallyCheckAgain"
        role: VButton.Secondary
        look: DLooks.ghost
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        text: "Check again"
        color: AppColors.textPrimaryFor(false)
        iconName: "refresh"
        padding: 10
        verticalPadding: 6
        font: DLooks.fontAt(12.5)
        iconSize: 14
        opacity: tag.shown && tag.section.syncing ? 0.5 : 1
        active: tag.shown && !tag.section.syncing
        onTapped: tag.section.checkTallyAgain()
    }
}
