pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.QuestionBank

// The ledger entries of a linked document: its kind and number, then one line per entry, the amount at the
// right. It answers once, as it closes.
//   title; lines: [{ name, amount }].
BottomSheet {
    id: sheet
    objectName: "drillLedgerEntriesSheet"
    property string title
    property var lines: []
    signal answered()

    sheetColor: AppColors.card
    edgeColor: AppColors.border
    dragHandle: true
    onClosed: answered()

    contentItem: SheetBody {}

    component SheetBody: Flickable {
        implicitHeight: sheetBody.implicitHeight + 32
        contentHeight: sheetBody.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: sheetBody
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 8
            StyledText {
                objectName: "drillLedgerEntriesTitle"
                role: "reportName"
                width: parent.width
                wrapMode: Text.Wrap
                text: sheet.title
            }
            Repeater {
                model: sheet.lines
                Item {
                    id: line
                    required property var modelData
                    required property int index
                    objectName: "drillLedgerEntry-" + index
                    width: sheetBody.width
                    height: Math.max(lineName.implicitHeight, lineAmount.implicitHeight) + 8
                    OnbLedgerName {
                        id: lineName
                        width: Math.max(0, line.width - lineAmount.width - 12)
                        name: line.modelData.name
                    }
                    StyledText {
                        id: lineAmount
                        objectName: "drillLedgerEntryAmount-" + line.index
                        role: "metric"
                        x: line.width - width
                        width: Math.min(implicitWidth, line.width * 0.5)
                        horizontalAlignment: Text.AlignRight
                        wrapMode: Text.Wrap
                        text: line.modelData.amount
                    }
                }
            }
        }
    }
}
