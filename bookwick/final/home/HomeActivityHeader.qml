pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Final.HomeActivity

// The filter chips and the basis line ("Newest voucher date first", its information button and the sync
// time) that the card and the full list share.
Column {
    id: header
    required property HomeRecentActivityState activity
    signal informationRequested()
    spacing: 8

    Flow {
        width: header.width
        spacing: 8
        Repeater {
            model: header.activity.filters
            delegate: Rectangle {
                id: chip
                required property string key
                required property string label
                readonly property bool selected: header.activity.category === key
                objectName: "activity-filter-" + key
                width: chipText.implicitWidth + 24
                height: Math.max(36, chipText.implicitHeight + 12)
                radius: height / 2
                color: selected ? AppColors.brand : AppColors.pillBg
                border.color: chipTap.activeFocus ? AppColors.focusRing : "transparent"
                border.width: 2
                Accessible.role: Accessible.Button
                Accessible.name: label
                Accessible.checked: selected
                VText {
                    id: chipText
                    anchors.centerIn: parent
                    text: chip.label
                    font.pixelSize: 13 * AppTypography.scale
                    font.weight: Font.DemiBold
                    color: chip.selected ? AppColors.inkOn(AppColors.surface, AppColors.brand) : AppColors.textPrimary
                }
                MouseArea {
                    id: chipTap
                    anchors.fill: parent
                    activeFocusOnTab: true
                    onClicked: header.activity.select(chip.key)
                    Keys.onSpacePressed: header.activity.select(chip.key)
                }
            }
        }
    }

    Row {
        width: header.width
        spacing: 4
        VText {
            id: basis
            width: Math.min(implicitWidth, header.width - info.width - 4)
            anchors.verticalCenter: parent.verticalCenter
            text: "Newest voucher date first"
            wrapMode: Text.Wrap
            font: AppTypography.itemSubtitle.font
            color: AppColors.textSecondary
        }
        VButton {
            id: info
            role: VButton.Text
            look: HomeActivityLooks.glyph
            objectName: "activity-information"
            text: "ⓘ"
            tip: "About recent activity"
            anchors.verticalCenter: parent.verticalCenter
            onTapped: header.informationRequested()
        }
    }
    VText {
        objectName: "activity-synced"
        visible: text !== ""
        width: header.width
        wrapMode: Text.Wrap
        text: header.activity.syncedText
        font: AppTypography.itemSubtitle.font
        color: AppColors.textSecondary
    }
}
