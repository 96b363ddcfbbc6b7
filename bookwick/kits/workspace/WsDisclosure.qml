import QtQuick
import Velmora
import Velmora.WorkspaceKit

// A card whose header opens and closes an explanation below it. Starts closed each time it is made.
// Properties: title, subtitle, icon (WsIcon name or glyph), body (default: the content shown while
// open), open (the state; a tap on the header toggles it).
Rectangle {
    id: disclosure
    objectName: "ws-disclosure"
    property string title
    property string subtitle
    property string icon: "info"
    default property alias body: bodyColumn.data
    property bool open: false
    readonly property real s: AppTypography.scale
    implicitWidth: 360
    implicitHeight: header.height + (open ? 1 + bodyColumn.height + 30 : 0)
    radius: 14
    color: AppColors.surface
    border.width: 1
    border.color: AppColors.divider
    clip: true

    WsInkSurface {
        id: header
        objectName: "ws-disclosure-header"
        width: disclosure.width
        height: Math.max(32, headerTexts.implicitHeight) + 26
        radius: disclosure.radius
        onClicked: disclosure.open = !disclosure.open
        Rectangle {
            id: tile
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            width: 32
            height: 32
            radius: 10
            color: WsPaint.softFill
            WsIcon { anchors.centerIn: parent; name: disclosure.icon; size: 16; color: WsPaint.accentInk }
        }
        Column {
            id: headerTexts
            x: tile.x + tile.width + 12
            width: chevron.x - 12 - x
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3
            VText {
                width: parent.width
                text: disclosure.title
                color: AppColors.textPrimary
                font.pixelSize: 13.5 * disclosure.s
                font.weight: Font.Bold
                elide: Text.ElideRight
            }
            VText {
                visible: text !== ""
                width: parent.width
                text: disclosure.subtitle
                color: AppColors.textSecondary
                font.pixelSize: 11.5 * disclosure.s
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
        WsIcon {
            id: chevron
            objectName: "ws-disclosure-chevron"
            x: header.width - 16 - width
            anchors.verticalCenter: parent.verticalCenter
            name: disclosure.open ? "chevron-up" : "chevron-down"
            size: 18
            color: AppColors.textSecondary
        }
    }
    Rectangle {
        objectName: "ws-disclosure-line"
        visible: disclosure.open
        // The software renderer can leave a newly shown one-pixel line out of a partial repaint.
        layer.enabled: GraphicsInfo.api === GraphicsInfo.Software
        y: header.height
        width: disclosure.width
        height: 1
        color: AppColors.divider
    }
    Column {
        id: bodyColumn
        objectName: "ws-disclosure-body"
        visible: disclosure.open
        x: 16
        y: header.height + 1 + 14
        width: disclosure.width - 32
        onChildrenChanged: {
            for (let i = 0; i < children.length; ++i) children[i].width = Qt.binding(() => bodyColumn.width)
        }
    }
}
