pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora

// The ledger's export sheet: the workbook's save and share, the XML's save, share and copy. A tile closes
// the sheet, then starts its action.
BottomSheet {
    id: sheet
    objectName: "ledgerExportSheet"
    property var screenState
    dragHandle: true
    readonly property real s: AppTypography.scale

    component Tile: Rectangle {
        id: tile
        property string title
        property string subtitle
        property string glyph
        property color tint
        signal chosen()
        width: parent ? parent.width : 0
        height: Math.max(56, texts.implicitHeight + 16)
        radius: 10
        color: "transparent"
        Rectangle {
            id: icon
            x: 4
            width: 36
            height: 36
            radius: 8
            anchors.verticalCenter: parent.verticalCenter
            color: tile.tint
            VText { anchors.centerIn: parent; text: tile.glyph; font.pixelSize: 16 * sheet.s }
        }
        Column {
            id: texts
            x: icon.x + icon.width + 12
            width: tile.width - x - 28
            anchors.verticalCenter: parent.verticalCenter
            VText { width: parent.width; text: tile.title; font.weight: Font.Bold; font.pixelSize: 14 * sheet.s; wrapMode: Text.Wrap }
            VText { width: parent.width; text: tile.subtitle; color: AppColors.mutedText; font.pixelSize: 12 * sheet.s; wrapMode: Text.Wrap }
        }
        VText { anchors.right: parent.right; anchors.rightMargin: 8; anchors.verticalCenter: parent.verticalCenter; text: "›"; color: AppColors.mutedText; font.pixelSize: 18 * sheet.s }
        VTapArea {
            Accessible.name: tile.title
            onTapped: {
                sheet.close()
                tile.chosen()
            }
        }
    }

    // Ids inside: made with the rest (a deferred contentItem would be made at once anyway), then shown.
    contentItem: contentBody
    property Item contentBody: Flickable {
        implicitHeight: Math.min(column.implicitHeight + 24, 560)
        contentHeight: column.implicitHeight + 24
        clip: true
        Column {
            id: column
            x: 16
            y: 8
            width: parent.width - 32
            spacing: 6
            Item {
                width: parent.width
                height: Math.max(titleText.implicitHeight, countText.implicitHeight) + 8
                VText { id: titleText; text: "Export as XML"; font.pixelSize: 17 * sheet.s; font.weight: Font.Bold }
                VText { id: countText; objectName: "ledgerExportCount"; anchors.right: parent.right; text: sheet.screenState ? sheet.screenState.exportCount : ""; color: AppColors.mutedText; font.pixelSize: 13 * sheet.s }
            }
            VText { text: "EXCEL (.XLSX)"; color: AppColors.mutedText; font.pixelSize: 11 * sheet.s; font.weight: Font.Bold }
            Tile { objectName: "exportSaveExcel"; title: "Save Excel to computer"; subtitle: "Choose a folder to save the .xlsx file"; glyph: "▦"; tint: AppColors.iconBgGreen; onChosen: sheet.screenState.saveExcel() }
            Tile { objectName: "exportShareExcel"; title: "Share Excel"; subtitle: "Send the .xlsx via the system share sheet"; glyph: "⇪"; tint: AppColors.iconBgGreen; onChosen: sheet.screenState.shareExcel() }
            VText { text: "XML"; color: AppColors.mutedText; font.pixelSize: 11 * sheet.s; font.weight: Font.Bold }
            Tile { objectName: "exportSaveXml"; title: "Save XML to computer"; subtitle: "Choose a folder to save the .xml file"; glyph: "💾"; tint: AppColors.iconBgBlue; onChosen: sheet.screenState.saveXml() }
            Tile { objectName: "exportShareXml"; title: "Share XML"; subtitle: "Open the Windows share sheet"; glyph: "⇪"; tint: AppColors.iconBgBlue; onChosen: sheet.screenState.shareXml() }
            Tile { objectName: "exportCopyXml"; title: "Copy XML to clipboard"; subtitle: "Paste anywhere as plain text"; glyph: "⧉"; tint: AppColors.iconBgPurple; onChosen: sheet.screenState.copyXml() }
        }
    }
}
