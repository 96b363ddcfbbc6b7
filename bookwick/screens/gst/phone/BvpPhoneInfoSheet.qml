import QtQuick
import Velmora

// The information sheet of a report: its title and description; no buttons.
BottomSheet {
    id: sheet
    objectName: "bvpPhoneInfoSheet"
    property string title
    property string description
    // The group information sheet names its sentence for what it is.
    property string descriptionKey: "bvp-phone-info-description"
    readonly property real s: AppTypography.scale
    signal answered()
    cornerRadius: 22
    dragHandle: true
    sheetColor: AppColors.raisedSurface
    edgeColor: AppColors.raisedBorder
    onClosed: answered()
    // Ids inside: made with the rest (a deferred contentItem would be made at once anyway), then shown.
    contentItem: contentBody
    property Item contentBody: Column {
        id: body
        // The sheet's width, not the texts': a wrapped text inside would otherwise size its own column.
        width: sheet.availableWidth
        padding: 20
        bottomPadding: 24
        spacing: 8
        VText {
            objectName: "bvp-phone-info-title"
            width: sheet.availableWidth - 40
            text: sheet.title
            wrapMode: Text.Wrap
            font.pixelSize: 16 * sheet.s
            font.weight: Font.DemiBold
            color: AppColors.textPrimary
        }
        VText {
            objectName: sheet.descriptionKey
            width: sheet.availableWidth - 40
            text: sheet.description
            wrapMode: Text.Wrap
            lineHeight: 1.5
            font.pixelSize: 14 * sheet.s
            color: AppColors.textPrimary
        }
    }
}
