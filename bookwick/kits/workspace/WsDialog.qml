import QtQuick
import Velmora
import Velmora.WorkspaceKit

// The card of every workspace dialog: an icon tile, the title and message, optional content that scrolls
// when the screen is too short, and the actions. Narrow (a screen below 720 wide) it keeps 16 across and
// 20 down from the screen edges with padding 18; otherwise 20 and 24 with padding 24.
// Properties: icon (WsIcon name or glyph), title, message, content (default: views stacked at full
// width, in order), actions (a WsDialogActions), maxWidth (520 for questions, 820 for member access),
// tone ("info" or "danger": the tile's colours), screenWidth / screenHeight (the window's, by default),
// titleName / messageName (the texts' objectNames).
Rectangle {
    id: dialog
    objectName: "ws-dialog-card"
    property string icon
    property string title
    property string message
    default property alias content: contentColumn.data
    property WsDialogActions actions: null
    property real maxWidth: 520
    property string tone: "info"
    property alias titleName: titleText.objectName
    property alias messageName: messageText.objectName
    property real screenWidth: Window.width > 0 ? Window.width : 1200
    property real screenHeight: Window.height > 0 ? Window.height : 800

    readonly property bool narrow: WsPaint.isNarrow(screenWidth)
    readonly property real pad: narrow ? 18 : 24
    readonly property real marginX: narrow ? 16 : 20
    readonly property real marginY: narrow ? 20 : 24
    readonly property real s: AppTypography.scale
    readonly property bool hasContent: contentColumn.height > 0
    readonly property real innerWidth: width - 2 * pad
    readonly property real fixedHeight: 2 * pad + header.height + 18 + (actions ? actions.implicitHeight : 0)
    readonly property real contentRoom: Math.max(0, screenHeight - 2 * marginY - fixedHeight - 18)

    implicitWidth: Math.max(0, Math.min(maxWidth, screenWidth - 2 * marginX))
    implicitHeight: fixedHeight + (hasContent ? 18 + contentView.height : 0)
    radius: 18
    color: AppColors.raisedSurface
    border.width: 1
    border.color: AppColors.raisedBorder

    onActionsChanged: placeActions()
    Component.onCompleted: placeActions()
    function placeActions() {
        if (!actions) return
        actions.parent = dialog
        actions.x = Qt.binding(() => dialog.pad)
        actions.width = Qt.binding(() => dialog.innerWidth)
        actions.height = Qt.binding(() => actions.implicitHeight)
        actions.y = Qt.binding(() => dialog.height - dialog.pad - actions.implicitHeight)
    }

    Item {
        id: header
        x: dialog.pad
        y: dialog.pad
        width: dialog.innerWidth
        height: Math.max(44, texts.implicitHeight)
        Rectangle {
            id: tile
            objectName: "ws-dialog-tile"
            width: 44
            height: 44
            radius: 13
            color: dialog.tone === "danger" ? AppColors.dangerBg : WsPaint.softFill
            WsIcon {
                anchors.centerIn: parent
                name: dialog.icon
                size: 21
                color: dialog.tone === "danger" ? AppColors.dangerFg : WsPaint.accentInk
            }
        }
        Column {
            id: texts
            x: 58
            width: parent.width - 58
            spacing: 6
            VText {
                id: titleText
                objectName: "ws-dialog-title"
                width: parent.width
                text: dialog.title
                color: AppColors.textPrimary
                font.pixelSize: 19 * dialog.s
                font.weight: Font.ExtraBold
                font.letterSpacing: -0.4
                wrapMode: Text.Wrap
            }
            VText {
                id: messageText
                objectName: "ws-dialog-message"
                width: parent.width
                text: dialog.message
                color: AppColors.textSecondary
                font.pixelSize: 13 * dialog.s
                lineHeight: 1.45
                wrapMode: Text.Wrap
            }
        }
    }

    Flickable {
        id: contentView
        objectName: "ws-dialog-content"
        visible: dialog.hasContent
        x: dialog.pad
        y: header.y + header.height + 18
        width: dialog.innerWidth
        height: Math.min(contentColumn.height, dialog.contentRoom)
        contentWidth: width
        contentHeight: contentColumn.height
        clip: contentColumn.height > height
        interactive: contentColumn.height > height
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: contentColumn
            width: contentView.width
            onChildrenChanged: {
                for (let i = 0; i < children.length; ++i) children[i].width = Qt.binding(() => contentColumn.width)
            }
        }
    }
}
