import QtQuick
import Velmora
import Velmora.Drilldown

// One voucher line of the desktop table: a tap anywhere opens its voucher, except on the letters of the
// voucher number, which is selectable text.
Rectangle {
    id: line
    required property int index
    required property string date
    required property string voucherNumber
    required property string voucherType
    required property string narration
    required property bool narrated
    required property string debit
    required property string credit
    required property string balanceAmount
    required property string balanceSide
    required property var cols
    signal opened(int index)
    readonly property string prefix: "row" + index
    objectName: "ldg:band:row" + index
    width: ListView.view ? ListView.view.width : 800
    height: 40
    color: hover.hovered ? AppColors.drilldownPill : AppColors.drilldownModal

    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
    TapHandler { onTapped: line.opened(line.index) }

    Row {
        anchors.fill: parent
        LedgerCell {
            prefix: line.prefix; column: "date"; cellWidth: line.cols.date
            LedgerText { text: line.date; mono: true; color: AppColors.drilldownTextSecondary; width: parent.width; height: parent.height }
        }
        LedgerCell {
            prefix: line.prefix; column: "voucher"; cellWidth: line.cols.voucher
            TextEdit {
                objectName: "ldg:" + line.prefix + ":voucherText"
                visible: line.voucherNumber !== ""
                text: line.voucherNumber
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                font.family: "JetBrains Mono"
                font.pixelSize: 13 * AppTypography.scale
                font.weight: Font.Bold
                color: AppColors.drilldownTextPrimary
                selectionColor: AppColors.drilldownAccent
                selectedTextColor: AppColors.drilldownModal
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width)
                clip: true
            }
            LedgerText { visible: line.voucherNumber === ""; text: "—"; mono: true; color: AppColors.drilldownTextTertiary; height: parent.height }
        }
        LedgerCell {
            prefix: line.prefix; column: "type"; cellWidth: line.cols.type
            LedgerText { text: line.voucherType; color: AppColors.drilldownTextSecondary; width: parent.width; height: parent.height }
        }
        LedgerCell {
            prefix: line.prefix; column: "narration"; cellWidth: line.cols.narration; gap: 16
            LedgerText {
                text: line.narration
                color: line.narrated ? AppColors.drilldownTextSecondary : AppColors.drilldownTextTertiary
                width: parent.width; height: parent.height
            }
        }
        LedgerCell {
            prefix: line.prefix; column: "debit"; cellWidth: line.cols.debit; gap: 16
            LedgerText {
                text: line.debit; mono: true
                color: line.debit === "—" ? AppColors.drilldownTextTertiary : AppColors.drilldownTextPrimary
                anchors.right: parent.right; height: parent.height
                width: Math.min(implicitWidth, parent.width)
                horizontalAlignment: Text.AlignRight
            }
        }
        LedgerCell {
            prefix: line.prefix; column: "credit"; cellWidth: line.cols.credit; gap: 16
            LedgerText {
                text: line.credit; mono: true
                color: line.credit === "—" ? AppColors.drilldownTextTertiary : AppColors.drilldownTextPrimary
                anchors.right: parent.right; height: parent.height
                width: Math.min(implicitWidth, parent.width)
                horizontalAlignment: Text.AlignRight
            }
        }
        LedgerCell {
            prefix: line.prefix; column: "running"; cellWidth: line.cols.running
            LedgerBalanceText { amount: line.balanceAmount; side: line.balanceSide; anchors.right: parent.right; anchors.rightMargin: 3; height: parent.height }
        }
    }
    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.drilldownBorder }
}
