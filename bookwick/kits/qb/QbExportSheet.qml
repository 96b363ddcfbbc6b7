import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Shared
import Velmora.QbKit

// The export sheet: the title row with its close button, "Share CSV", and the CSV as selectable text, in 80% of the window's height.
// Sharing leaves the sheet open. It answers once, as it closes.
//   sheetState (a QbExportSheetState, given before it opens); safeTop, safeBottom.
BottomSheet {
    id: sheet
    objectName: "qbExportSheet"
    property QbExportSheetState sheetState: null
    signal answered()

    sheetColor: AppColors.card
    edgeColor: AppColors.border
    dragHandle: true
    maxHeightRatio: 1
    onClosed: answered()

    // Made with the sheet (not deferred), so its parts may have ids.
    contentItem: sheet.bodyItem
    readonly property Item bodyItem: Item {
        implicitHeight: sheet.parent ? Math.round(sheet.parent.height * 0.8) : 400

        Column {
            id: top
            x: 16
            width: parent.width - 32
            spacing: 4
            InfoSheetHeader {
                objectName: "qbExportHeader"
                title: VText {
                    objectName: "qbExportTitle"
                    readonly property var style: AppTypography.reportName(AppTypography.context)
                    text: sheet.sheetState ? sheet.sheetState.title : ""
                    font: style.font
                    color: style.color
                    wrapMode: Text.Wrap
                }
            }
            Item {
                objectName: "qbExportShare"
                width: shareRow.implicitWidth + 16
                height: Math.max(40, shareRow.implicitHeight + 16)
                Row {
                    id: shareRow
                    anchors.centerIn: parent
                    spacing: 8
                    QbGlyph {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 18
                        height: 18
                        kind: "share"
                        color: AppColors.accent
                    }
                    VText {
                        readonly property var style: AppTypography.reportAction(AppTypography.context, AppColors.accent)
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Share CSV"
                        font: style.font
                        color: AppColors.accent
                    }
                }
                VTapArea {
                    objectName: "qbExportShareTap"
                    radius: 8
                    Accessible.name: "Share CSV"
                    onTapped: if (sheet.sheetState) sheet.sheetState.shareCsv()
                }
            }
            StyledText {
                objectName: "qbExportNotice"
                role: "reportBody"
                visible: text.length > 0
                width: parent.width
                text: sheet.sheetState ? sheet.sheetState.notice : ""
                wrapMode: Text.Wrap
            }
        }
        Flickable {
            objectName: "qbExportScroll"
            anchors.top: top.bottom
            anchors.topMargin: 8
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            contentWidth: width
            contentHeight: csvText.implicitHeight + 32
            ScrollBar.vertical: ScrollBar {}
            TextEdit {
                id: csvText
                objectName: "qb-export-data"
                readonly property var style: AppTypography.reportBody(AppTypography.context)
                x: 16
                y: 16
                width: parent.width - 32
                readOnly: true
                selectByMouse: true
                persistentSelection: true
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                text: sheet.sheetState ? sheet.sheetState.csv : ""
                font: style.font
                color: style.color
                selectionColor: AppColors.selectedFill
                selectedTextColor: AppColors.selectedInk
            }
        }
    }
}
