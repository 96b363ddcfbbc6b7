pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.Gst

// The tiles under the hub's picker once portal files are held: Books vs Portal (open, or closed while a
// held file is unreadable), then the purchase register and 2A vs 2B side by side. `tile` is the hub's
// gstFeatureTileLook; the three actions are the hub's.
Column {
    id: tiles
    objectName: "gstHubTiles"
    property var tile: ({})
    property var openBooksMatch: function() {}
    property var openRegister: function() {}
    property var openReconciliation: function() {}
    readonly property real s: AppTypography.scale
    spacing: 14

    Item {
        width: parent.width
        height: feature.height
        // The app's card shadow under the feature tile.
        Repeater {
            model: AppShadows.card
            Rectangle {
                required property color shadowColor
                required property real offsetY
                required property real blur
                x: -blur / 4
                y: offsetY
                width: feature.width + blur / 2
                height: feature.height
                radius: 14 + blur / 4
                color: shadowColor
            }
        }
        Rectangle {
            anchors.fill: feature
            radius: 14
            color: AppColors.surface
        }
        WsInkSurface {
            id: feature
            objectName: "gstBooksMatchTile"
            width: parent.width
            height: Math.max(74, featureText.implicitHeight + 28)
            radius: 14
            color: tiles.tile.ground || AppColors.pillBg
            border.width: 1
            border.color: tiles.tile.border || AppColors.divider
            ink: AppColors.textPrimary
            onClicked: tiles.openBooksMatch()
            Rectangle {
                id: featureIcon
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                width: 38
                height: 38
                radius: 10
                color: tiles.tile.iconGround || AppColors.pillBg
                WsIcon {
                    objectName: "gstBooksMatchIcon"
                    anchors.centerIn: parent
                    name: tiles.tile.icon || "fact-check"
                    size: 20
                    color: tiles.tile.iconColor || AppColors.gstMutedText
                }
            }
            Column {
                id: featureText
                anchors.left: featureIcon.right
                anchors.leftMargin: 14
                anchors.right: featureTrailing.left
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 3
                VText {
                    text: "Books vs Portal"
                    font.pixelSize: 15 * tiles.s
                    font.weight: Font.Bold
                    color: tiles.tile.titleColor || AppColors.textPrimary
                }
                VText {
                    objectName: "gstBooksMatchSubtitle"
                    width: parent.width
                    wrapMode: Text.WordWrap
                    text: tiles.tile.subtitle || ""
                    font.pixelSize: 12.5 * tiles.s
                    color: AppColors.gstMutedText
                }
            }
            WsIcon {
                id: featureTrailing
                objectName: "gstBooksMatchTrailing"
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                name: tiles.tile.trailing || "arrow-forward"
                size: 18
                color: tiles.tile.trailingColor || AppColors.gstMutedText
            }
        }
    }

    Row {
        width: parent.width
        spacing: 14
        Repeater {
            model: [
                { key: "gstRegisterTile", icon: "table-rows", title: "Purchase Register", subtitle: "All documents" },
                { key: "gstReconciliationTile", icon: "swap", title: "2A vs 2B", subtitle: "Portal cross-check" }
            ]
            Item {
                id: navTile
                required property var modelData
                required property int index
                width: (parent.width - 14) / 2
                height: Math.max(64, navText.implicitHeight + 24)
                Repeater {
                    model: AppShadows.card
                    Rectangle {
                        required property color shadowColor
                        required property real offsetY
                        required property real blur
                        x: -blur / 4
                        y: offsetY
                        width: navTile.width + blur / 2
                        height: navTile.height
                        radius: 14 + blur / 4
                        color: shadowColor
                    }
                }
                WsInkSurface {
                    objectName: navTile.modelData.key
                    anchors.fill: parent
                    radius: 14
                    color: AppColors.surface
                    border.width: 1
                    border.color: AppColors.divider
                    ink: AppColors.textPrimary
                    onClicked: navTile.index === 0 ? tiles.openRegister() : tiles.openReconciliation()
                    Rectangle {
                        id: navIcon
                        x: 14
                        anchors.verticalCenter: parent.verticalCenter
                        width: 34
                        height: 34
                        radius: 9
                        color: AppColors.faded(AppColors.gstAccent, 0.10)
                        WsIcon { anchors.centerIn: parent; name: navTile.modelData.icon; size: 18; color: AppColors.gstAccent }
                    }
                    Column {
                        id: navText
                        anchors.left: navIcon.right
                        anchors.leftMargin: 12
                        anchors.right: navArrow.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2
                        VText {
                            width: parent.width
                            wrapMode: Text.WordWrap
                            text: navTile.modelData.title
                            font.pixelSize: 14 * tiles.s
                            font.weight: Font.Bold
                            color: AppColors.textPrimary
                        }
                        VText {
                            width: parent.width
                            wrapMode: Text.WordWrap
                            text: navTile.modelData.subtitle
                            font.pixelSize: 12 * tiles.s
                            color: AppColors.gstMutedText
                        }
                    }
                    WsIcon {
                        id: navArrow
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        name: "arrow-forward"
                        size: 16
                        color: AppColors.gstMutedText
                    }
                }
            }
        }
    }
}
