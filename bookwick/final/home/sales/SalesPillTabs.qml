pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report

// A strip of pill tabs that scrolls sideways: the chosen one filled with the accent, the others outlined.
//   model: a list model of id, label, count and selected; chosen(id) for a pill that is not the chosen one.
Flickable {
    id: strip
    property alias model: pills.model
    signal chosen(string id)
    width: parent ? parent.width : implicitWidth
    height: row.implicitHeight
    contentWidth: row.implicitWidth
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    Row {
        id: row
        spacing: 6
        Repeater {
            id: pills
            delegate: Rectangle {
                id: rectangleDelegate
                required property string id
                required property string label
                required property string count
                required property bool selected
                objectName: "sales-tab-" + id
                width: pillRow.implicitWidth + 24
                height: Math.max(40, pillRow.implicitHeight + 14)
                radius: height / 2
                color: selected ? AppColors.accent : AppColors.card
                border.width: selected ? 0 : 1
                border.color: AppColors.border
                Behavior on color { ColorAnimation { duration: 120 } }
                activeFocusOnTab: true
                Accessible.role: Accessible.PageTab
                Accessible.name: label
                Accessible.selected: selected
                Keys.onReturnPressed: if (!selected) strip.chosen(id)
                Row {
                    id: pillRow
                    anchors.centerIn: parent
                    spacing: 6
                    VText { text: rectangleDelegate.label; color: rectangleDelegate.selected ? AppColors.inkOnFill : AppColors.ink; font.pixelSize: 13 * AppTypography.scale; font.weight: Font.Bold }
                    VText { visible: rectangleDelegate.count !== ""; text: rectangleDelegate.count; color: rectangleDelegate.selected ? AppColors.selectedCountInk : AppColors.muted; font.pixelSize: 12 * AppTypography.scale }
                }
                VFocusRing {}
                VTapArea { enabled: !rectangleDelegate.selected; onTapped: strip.chosen(rectangleDelegate.id) }
            }
        }
    }
}
