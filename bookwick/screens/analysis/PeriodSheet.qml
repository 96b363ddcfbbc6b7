pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora

// The statements' period sheet: "Select Period (as at)" over the headings and wrapping rows of pills the
// state words; a pill closes the sheet and shows its period.
BottomSheet {
    id: sheet
    objectName: "periodSheet"
    property var screenState
    dragHandle: true
    readonly property real s: AppTypography.scale

    // Ids inside: made with the rest (a deferred contentItem would be made at once anyway), then shown.
    contentItem: contentBody
    property Item contentBody: Flickable {
        implicitHeight: Math.min(column.implicitHeight + 24, 520)
        contentHeight: column.implicitHeight + 24
        clip: true
        Column {
            id: column
            x: 16
            y: 8
            width: parent.width - 32
            spacing: 12
            VText {
                objectName: "periodSheetTitle"
                text: "Select Period (as at)"
                font.pixelSize: 17 * sheet.s
                font.weight: Font.Bold
            }
            Rectangle { width: parent.width; height: 1; color: AppColors.divider }
            Flow {
                width: parent.width
                spacing: 8
                Repeater {
                    // A short list in a sheet that scrolls as a whole: every entry is in sight.
                    model: sheet.screenState ? sheet.screenState.sheetEntries : null
                    delegate: Item {
                        id: entry
                        required property bool heading
                        required property string text
                        required property int period
                        required property bool selected
                        width: heading ? column.width : pill.width
                        height: heading ? headingText.implicitHeight + 8 : pill.height
                        VText {
                            id: headingText
                            objectName: "periodHeading"
                            visible: entry.heading
                            y: 8
                            text: entry.text
                            font.pixelSize: 12 * sheet.s
                            font.weight: Font.Bold
                            color: AppColors.mutedText
                        }
                        Rectangle {
                            id: pill
                            objectName: "periodPill"
                            property string label: entry.text
                            visible: !entry.heading
                            width: pillText.implicitWidth + 28
                            height: Math.max(36, pillText.implicitHeight + 16)
                            radius: height / 2
                            color: entry.selected ? AppColors.brandInk : AppColors.pillBg
                            VText {
                                id: pillText
                                anchors.centerIn: parent
                                text: entry.text
                                font.pixelSize: 13 * sheet.s
                                font.weight: Font.DemiBold
                                color: entry.selected ? AppColors.surface : AppColors.text
                            }
                            VTapArea {
                                enabled: !entry.heading
                                Accessible.name: entry.text
                                onTapped: {
                                    sheet.close()
                                    sheet.screenState.choosePeriod(entry.period)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
