pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.GstPhone

// "Read before the figures": every warning line about the data, in full, one card each.
//   lines (texts).
BottomSheet {
    id: sheet
    objectName: "bvpPhoneWarningsSheet"
    property var lines: []
    readonly property real s: AppTypography.scale
    signal answered()
    dragHandle: true
    sheetColor: AppColors.raisedSurface
    edgeColor: AppColors.raisedBorder
    onClosed: answered()
    // Ids inside: made with the rest (a deferred contentItem would be made at once anyway), then shown.
    contentItem: contentBody
    property Item contentBody: Column {
        id: warningsColumn
        objectName: "bvp-phone-warnings-full"
        padding: 20
        spacing: 10
        VText {
            width: warningsColumn.width - 40
            text: "Read before the figures"
            font.pixelSize: 16 * sheet.s
            font.weight: Font.DemiBold
            color: AppColors.textPrimary
        }
        Repeater {
            model: sheet.lines
            delegate: BvpPhoneCard {
                required property var modelData
                width: warningsColumn.width - 40
                tone: BvpPhoneTones.Warning
                body: modelData
            }
        }
    }
}
