pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// How a ledger's story is grouped: the sign note, the server's basis, the total movement when it came and
// how to move through the story, in a bottom sheet with a drag handle.
//   information: {signNote, basis, totalMovement, navigationInfo} (LedgerStoryState.information).
BottomSheet {
    id: sheet
    objectName: "ledger-story-information"
    property var information: ({})
    readonly property var ctx: AppTypography.context
    sheetColor: AppColors.card
    edgeColor: AppColors.border
    dragHandle: true

    component Line: VText {
        width: parent ? parent.width : implicitWidth
        wrapMode: Text.Wrap
        font: AppTypography.reportBody(sheet.ctx).font
        color: AppColors.ink
    }

    // Made with the sheet (not deferred), so its parts may have ids.
    contentItem: sheet.bodyItem
    readonly property Item bodyItem: Flickable {
        implicitHeight: Math.min(info.implicitHeight + 32, sheet.parent ? sheet.parent.height * 0.8 : 600)
        contentHeight: info.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: info
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 12
            InfoSheetHeader {
                title: VText {
                    objectName: "ledger-story-information-title"
                    text: "How this story is grouped"
                    wrapMode: Text.Wrap
                    font: AppTypography.reportName(sheet.ctx).font
                    color: AppColors.ink
                }
            }
            Line { objectName: "ledger-story-information-sign"; text: sheet.information.signNote || "" }
            Line { objectName: "ledger-story-information-basis"; text: sheet.information.basis || ""; color: AppColors.muted }
            Item {
                objectName: "ledger-story-information-total"
                visible: (sheet.information.totalMovement || "") !== ""
                width: parent.width
                height: Math.max(totalLabel.implicitHeight, totalFigure.implicitHeight)
                VText {
                    id: totalLabel
                    width: parent.width - totalFigure.width - 12
                    wrapMode: Text.Wrap
                    text: "Total debit + credit movement"
                    font: AppTypography.reportBody(sheet.ctx).font
                    color: AppColors.ink
                }
                VText {
                    id: totalFigure
                    anchors.right: parent.right
                    width: Math.min(implicitWidth, parent.width / 2)
                    horizontalAlignment: Text.AlignRight
                    wrapMode: Text.WrapAnywhere
                    text: sheet.information.totalMovement || ""
                    font: AppTypography.reportExact(sheet.ctx).font
                    color: AppColors.ink
                }
            }
            Line { objectName: "ledger-story-information-navigation"; text: sheet.information.navigationInfo || ""; color: AppColors.muted }
        }
    }
}
