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
        VText {
            objectName: "voucher-sheet-title"
            readonly property var style: OnbPalette.title(OnbPalette.context)
            width: parent.width
            text: root.hero.title
            font: style.font
            color: style.color
            lineHeight: style.lineHeight
            wrapMode: Text.Wrap
        }
        VText {
            objectName: "voucher-sheet-caption"
            readonly property var style: OnbPalette.caption(OnbPalette.context)
            width: parent.width
            visible: text.length > 0
            text: root.hero.caption
            font: style.font
            color: style.color
            lineHeight: style.lineHeight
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
        VText {
            objectName: "voucher-sheet-cancelled"
            readonly property var style: OnbPalette.caption(OnbPalette.context, OnbPalette.ink)
            width: parent.width
            visible: root.cancelled
            text: root.hero.sentence
            font: style.font
            color: OnbPalette.ink
            lineHeight: style.lineHeight
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 14; visible: !root.cancelled && root.hero.figure.length > 0 }
        QbExactAmount {
            objectName: "voucher-sheet-figure"
            width: parent.width
            visible: !root.cancelled && root.hero.figure.length > 0
            text: root.hero.figure
            wrap: true
            style: OnbPalette.hero(OnbPalette.context, root.hero.figureSize)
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
                required property var modelData
                width: parent ? parent.width : 0
                Item { width: 1; height: 12 }
                VoucherSheetPill {
                    objectName: "voucher-sheet-pill"
                    label: modelData.label
                    tone: modelData.tone
                }
            }
        }
        Item { width: 1; height: 8; visible: status.visible }
        VText {
            id: status
            objectName: "voucher-sheet-bill-status"
            readonly property var style: OnbPalette.caption(OnbPalette.context)
            width: parent.width
            visible: !root.cancelled && text.length > 0
            text: root.hero.billStatus
            font: style.font
            color: style.color
            lineHeight: style.lineHeight
            wrapMode: Text.Wrap
        }
    }
}
