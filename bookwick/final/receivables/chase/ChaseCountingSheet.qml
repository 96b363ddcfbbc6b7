pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Shared
import Velmora.Final.Chase

// "How these bills are counted" for one customer: the source of his due dates, the basis line and a line
// per bucket he has.
BottomSheet {
    id: sheet
    objectName: "chase-counting-sheet"
    property var sheet: ({})
    signal answered()
    sheetColor: AppColors.card
    edgeColor: AppColors.border
    dragHandle: true
    maxHeightRatio: 1
    onClosed: answered()
    ChaseTones { id: tones }
    // Made with the sheet (not deferred), so its parts may have ids.
    contentItem: sheet.bodyItem
    readonly property Item bodyItem: Flickable {
        implicitHeight: countingColumn.implicitHeight + 32
        contentHeight: countingColumn.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: countingColumn
            x: 16; y: 16
            width: parent.width - 32
            spacing: 10
            InfoSheetHeader {
                title: StyledText { role: "title"; text: "How these bills are counted" }
            }
            StyledText { width: parent.width; wrapMode: Text.Wrap; role: "reportBody"; text: sheet.sheet.name || "" }
            StyledText { objectName: "chase-counting-source"; visible: text.length > 0; role: "reportName"; text: sheet.sheet.source || "" }
            Text {
                visible: (sheet.sheet.basis || "").length > 0
                width: parent.width
                wrapMode: Text.Wrap
                textFormat: Text.RichText
                font: AppTypography.reportBody(AppTypography.context).font
                color: AppColors.ink
                text: sheet.sheet.basisHtml || ""
            }
            Repeater {
                model: sheet.sheet.buckets || []
                delegate: Item {
                    id: bucketDelegate
                    required property var modelData
                    objectName: "chase-counting-" + modelData.bucket
                    width: countingColumn.width
                    height: bucketText.height
                    Rectangle { y: 5; width: 10; height: 10; radius: 2; color: tones.colour(bucketDelegate.modelData.tone, AppTypography.isDark) }
                    Column {
                        id: bucketText
                        x: 18
                        width: parent.width - 18
                        StyledText { role: "rowName"; size: 15; text: bucketDelegate.modelData.label }
                        StyledText { width: parent.width; wrapMode: Text.Wrap; role: "caption"; size: 14; tint: AppColors.reportSupport; text: bucketDelegate.modelData.caption }
                    }
                }
            }
            StyledText { visible: text.length > 0; width: parent.width; wrapMode: Text.Wrap; role: "caption"; text: sheet.sheet.hint || "" }
        }
    }
}
