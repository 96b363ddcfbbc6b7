pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Profit

// The sheet behind one statement line: its amount and share, definition and note, the working (rows that
// open their own sheet), the ledgers (eight until "Show all") and the rows reclassified from cost of sales.
// It opens at 75% of the window and drags up to 92%.
//   model (profit_sheet::toMap); openLine(lineId), openLedger(lineId, index), openAdjustment(index).
BottomSheet {
    id: sheet
    objectName: "profitLineSheet"
    property var model: ({})
    property bool showAll: false
    property real pulled: 0
    signal openLine(string lineId)
    signal openLedger(string lineId, int index)
    signal openAdjustment(int index)
    readonly property real room: parent ? parent.height : 800
    // The ledgers drawn: eight, then every one after "Show all", joining a batch per frame so the tap
    // answers at once on a long list.
    ListModel { id: ledgerRows }
    function fill(upTo) {
        const all = sheet.model.ledgers || []
        const end = Math.min(all.length, upTo)
        for (let i = ledgerRows.count; i < end; ++i) ledgerRows.append(all[i])
        if (sheet.showAll && ledgerRows.count < all.length) filler.start()
    }
    Timer { id: filler; interval: 16; onTriggered: sheet.fill(ledgerRows.count + 40) }
    onModelChanged: { ledgerRows.clear(); fill(sheet.showAll ? 20 : 8) }
    Component.onCompleted: if (ledgerRows.count === 0) fill(8)
    sheetColor: AppColors.card
    edgeColor: AppColors.border
    dragHandle: true
    maxHeightRatio: 0.92

    contentItem: SheetBody {}

    component SheetBody: Flickable {
        id: flick
        objectName: "profitLineSheetBody"
        implicitHeight: Math.round(sheet.room * Math.min(0.92, 0.75 + sheet.pulled))
        contentHeight: body.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.DragOverBounds
        // Pulled up past its top, the sheet grows towards 92%.
        onContentYChanged: if (contentY > 40 && sheet.pulled < 0.17) sheet.pulled = 0.17
        Column {
            id: body
            x: 16
            y: 8
            width: flick.width - 32
            spacing: 8
            StyledText { objectName: "profit-sheet-title"; role: "reportSection"; width: parent.width; text: sheet.model.title || ""; wrapMode: Text.Wrap }
            StyledText { objectName: "profit-sheet-compact"; role: "reportHero"; width: parent.width; text: sheet.model.compact || ""; wrapMode: Text.Wrap }
            QbExactAmount { width: parent.width; text: sheet.model.exact || "" }
            StyledText { objectName: "profit-sheet-share"; role: "reportBody"; visible: text !== ""; width: parent.width; text: sheet.model.share || ""; wrapMode: Text.Wrap }
            StyledText { objectName: "profit-sheet-definition"; role: "reportBody"; visible: text !== ""; width: parent.width; text: sheet.model.definition || ""; wrapMode: Text.Wrap }
            StyledText { objectName: "profit-sheet-note"; role: "reportKicker"; visible: text !== ""; width: parent.width; text: sheet.model.note || ""; wrapMode: Text.Wrap }
            Column {
                objectName: "profit-sheet-working"
                visible: (sheet.model.working || []).length > 0
                width: parent.width
                Repeater {
                    model: sheet.model.working || []
                    delegate: Item {
                        id: wrow
                        required property var modelData
                        required property int index
                        objectName: "profit-working-" + index
                        width: parent.width
                        height: Math.max(40, wLabel.implicitHeight + 12)
                        Rectangle { width: parent.width; height: wrow.modelData.total ? 2 : 1; color: wrow.modelData.total ? AppColors.ink : AppColors.border }
                        StyledText { y: 6; width: 24; role: "reportBody"; text: wrow.modelData.sign }
                        StyledText {
                            id: wLabel
                            x: 24
                            y: 6
                            width: parent.width - 24 - wAmount.width - 8
                            role: wrow.modelData.total ? "reportName" : "reportBody"
                            text: wrow.modelData.label
                            wrapMode: Text.Wrap
                        }
                        QbExactAmount {
                            id: wAmount
                            x: parent.width - width
                            y: 6
                            width: Math.min(implicitWidth, parent.width / 2)
                            align: Text.AlignRight
                            prominent: wrow.modelData.total
                            text: wrow.modelData.exact
                        }
                        VTapArea { enabled: wrow.modelData.opens !== ""; onTapped: sheet.openLine(wrow.modelData.opens) }
                    }
                }
            }
            StyledText {
                objectName: "profit-sheet-ledgers"
                visible: sheet.model.hasLedgers === true
                role: "reportSection"
                width: parent.width
                text: sheet.model.ledgerHeading || ""
            }
            Repeater {
                model: ledgerRows
                delegate: Item {
                    id: lrow
                    required property string key
                    required property string name
                    required property string group
                    required property string exact
                    required property int place
                    objectName: key
                    width: parent.width
                    height: Math.max(48, lnames.implicitHeight + 12)
                    Rectangle { width: parent.width; height: 1; color: AppColors.border }
                    Column {
                        id: lnames
                        y: 6
                        width: parent.width - lAmount.width - 12
                        StyledText { role: "reportBody"; width: parent.width; text: lrow.name; wrapMode: Text.Wrap }
                        StyledText { role: "reportKicker"; visible: text !== ""; width: parent.width; text: lrow.group; wrapMode: Text.Wrap }
                    }
                    QbExactAmount {
                        id: lAmount
                        x: parent.width - width
                        y: 6
                        width: Math.min(implicitWidth, parent.width / 2)
                        align: Text.AlignRight
                        prominent: true
                        text: lrow.exact + " ›"
                    }
                    VTapArea { onTapped: sheet.openLedger(sheet.model.lineId, lrow.place) }
                }
            }
            VButton {
                textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent)
                objectName: "profit-sheet-show-all"
                visible: !sheet.showAll && (sheet.model.ledgerCount || 0) > 8
                text: "Show all " + (sheet.model.ledgerCount || 0)
                onTapped: { sheet.showAll = true; sheet.fill(20) }
            }
            // The rows moved out of cost of sales; nothing at all when there are none.
            Column {
                objectName: "profit-reclassification"
                visible: (sheet.model.adjustments || []).length > 0
                width: parent.width
                spacing: 6
                StyledText { role: "reportSection"; width: parent.width; text: "Reclassified from cost of sales"; wrapMode: Text.Wrap }
                StyledText {
                    role: "reportKicker"
                    width: parent.width
                    text: "These costs are already in cost of sales and also shown on their own profit lines. This adjustment keeps them from being counted twice. It is not a refund or saving."
                    wrapMode: Text.Wrap
                }
                Repeater {
                    model: sheet.model.adjustments || []
                    delegate: Item {
                        id: arow
                        required property var modelData
                        objectName: modelData.key
                        width: parent.width
                        height: acol.implicitHeight + 8
                        Column {
                            id: acol
                            width: parent.width
                            Rectangle { width: parent.width; height: 1; color: AppColors.border }
                            StyledText { role: "reportBody"; width: parent.width; text: arow.modelData.name + "  ›"; wrapMode: Text.Wrap }
                            QbExactAmount { width: parent.width; align: Text.AlignRight; prominent: true; text: arow.modelData.amount }
                            StyledText { role: "reportKicker"; width: parent.width; text: "Open the original booked entries"; wrapMode: Text.Wrap }
                        }
                        VTapArea { onTapped: sheet.openAdjustment(arow.modelData.index) }
                    }
                }
            }
        }
    }
}
