import QtQuick
import Velmora
import Velmora.Report

// "How this ageing is counted": the clock the bands are counted from and the method note of the answer.
BottomSheet {
    id: sheet
    objectName: "onb-os-ageing-information"
    property string basis
    signal answered()
    sheetColor: AppColors.card
    edgeColor: AppColors.border
    dragHandle: true
    maxHeightRatio: 0.88
    onClosed: answered()
    Item {
        width: parent ? parent.width : 0
        implicitHeight: sheetColumn.height + 16 + 28 + sheet.safeBottom
    Column {
        id: sheetColumn
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 10
        StyledText {
            width: parent.width
            wrapMode: Text.Wrap
            text: "How this ageing is counted"
            font: AppTypography.deck(AppTypography.context, 15, 600, AppColors.ink).font
            color: AppColors.ink
        }
        StyledText {
            objectName: "onb-os-ageing-basis"
            width: parent.width
            wrapMode: Text.Wrap
            lineHeight: 1.4
            text: sheet.basis
            font: AppTypography.deck(AppTypography.context, 14, 400, AppColors.body).font
            color: AppColors.body
        }
    }
    }
}
