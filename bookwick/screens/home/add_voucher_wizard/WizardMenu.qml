pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora

// A small menu under its opener: one row per entry ({text, danger}); a tap tells `chosen` with its position.
Popup {
    id: menu
    property var entries: []
    signal chosen(int index)
    readonly property real s: AppTypography.scale
    padding: 4
    background: Rectangle { color: AppColors.surface; radius: 8; border.color: AppColors.line }
    // Ids inside: made with the rest (a deferred contentItem would be made at once anyway), then shown.
    contentItem: contentBody
    property Item contentBody: Column {
        Repeater {
            model: menu.entries
            delegate: Rectangle {
                id: rectangleDelegate
                required property var modelData
                required property int index
                objectName: "wizardMenuEntry"
                property string text: modelData.text
                width: Math.max(140, entryText.implicitWidth + 24)
                height: entryText.implicitHeight + 14
                radius: 6
                color: hover.hovered ? AppColors.pillBg : "transparent"
                VText {
                    id: entryText
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: rectangleDelegate.modelData.text
                    color: rectangleDelegate.modelData.danger ? AppColors.dangerFg : AppColors.textPrimary
                    font.pixelSize: 13 * menu.s
                }
                HoverHandler { id: hover }
                TapHandler {
                    onTapped: {
                        menu.close()
                        menu.chosen(rectangleDelegate.index)
                    }
                }
            }
        }
    }
}
