import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit

// The phone sheet's first card: kind, number and date; the title and caption; the figure and what it is;
// the state pills and the bill status. A cancelled voucher shows its pill and one sentence instead.
OnbCard {
    id: root
    required property var hero
    readonly property bool cancelled: hero.cancelled === true

    Column {
        width: parent.width
        spacing: 0
        OnbKicker {
            objectName: "voucher-sheet-kicker"
            width: parent.width
            wrapMode: Text.Wrap
            label: root.hero.kicker
        }
        Item { width: 1; height: 6 }
        StyledText {
            objectName: "voucher-sheet-title"
            role: "title"
            width: parent.width
            text: root.hero.title
            lineHeight: roleStyle.lineHeight
            wrapMode: Text.Wrap
        }
        StyledText {
            objectName: "voucher-sheet-caption"
            role: "caption"
            width: parent.width
            visible: text.length > 0
            text: root.hero.caption
            lineHeight: roleStyle.lineHeight
            wrapMode: Text.Wrap
        }
        // The cancelled form: the first chip as a danger pill and what Tally keeps of such a voucher.
        Item { width: 1; height: 12; visible: root.cancelled }
        VoucherSheetPill {
            objectName: "voucher-sheet-cancelled-pill"
            visible: root.cancelled
            label: root.cancelled && root.hero.pills.length > 0 ? root.hero.pills[0].label : ""
            tone: "danger"
        }
        Item { width: 1; height: 12; visible: root.cancelled }
        StyledText {
            objectName: "voucher-sheet-cancelled"
            role: "caption"
            tint: AppColors.ink
            width: parent.width
            visible: root.cancelled
            text: root.hero.sentence
            color: AppColors.ink
            lineHeight: roleStyle.lineHeight
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 14; visible: !root.cancelled && root.hero.figure.length > 0 }
        QbExactAmount {
            objectName: "voucher-sheet-figure"
            width: parent.width
            visible: !root.cancelled && root.hero.figure.length > 0
            text: root.hero.figure
            wrap: true
            style: AppTypography.hero(AppTypography.context, root.hero.figureSize)
        }
        Item { width: 1; height: 4; visible: !root.cancelled && root.hero.figure.length > 0 }
        StyledText {
            objectName: "voucher-sheet-figure-label"
            role: "caption"
            width: parent.width
            visible: !root.cancelled && root.hero.figure.length > 0
            text: root.hero.figureLabel
            wrapMode: Text.Wrap
        }
        Repeater {
            model: root.cancelled ? [] : root.hero.pills
            delegate: Column {
                id: columnDelegate
                required property var modelData
                width: parent ? parent.width : 0
                Item { width: 1; height: 12 }
                VoucherSheetPill {
                    objectName: "voucher-sheet-pill"
                    label: columnDelegate.modelData.label
                    tone: columnDelegate.modelData.tone
                }
            }
        }
        Item { width: 1; height: 8; visible: status.visible }
        StyledText {
            id: status
            objectName: "voucher-sheet-bill-status"
            role: "caption"
            width: parent.width
            visible: !root.cancelled && text.length > 0
            text: root.hero.billStatus
            lineHeight: roleStyle.lineHeight
            wrapMode: Text.Wrap
        }
    }
}
