pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.AddVoucherWizard

// The invoice's taxes: the supply banner, the GST table by rate, the extra charges and the ledger card.
Column {
    id: taxes
    objectName: "wizardTaxesStep"
    property AddVoucherWizardScreenState wizard
    readonly property real s: AppTypography.scale
    // Fixed columns grow with the text, as far as the row leaves the first column room.
    readonly property real k: Math.max(1, Math.min(s, (width - 356 - 160) / 490))
    spacing: 16

    Rectangle {
        objectName: "wizardTaxBanner"
        width: taxes.width
        height: bannerRow.implicitHeight + 20
        radius: 8
        color: AppColors.warningBg
        Row {
            id: bannerRow
            x: 12
            y: 10
            width: parent.width - 24
            spacing: 8
            VText { text: "\u2316"; color: AppColors.warningFg; font.pixelSize: 13 * taxes.s }
            VText {
                id: bannerTitle
                objectName: "wizardTaxBannerTitle"
                text: taxes.wizard.taxBannerTitle
                color: AppColors.warningFg
                font.pixelSize: 13 * taxes.s
                font.weight: Font.Bold
            }
            VText {
                objectName: "wizardTaxBannerDetail"
                width: bannerRow.width - bannerTitle.width - 40
                elide: Text.ElideRight
                text: taxes.wizard.taxBannerDetail
                color: AppColors.textSecondary
                font.pixelSize: 12 * taxes.s
            }
        }
    }

    Row {
        spacing: 16
        Column {
            id: left
            width: taxes.width - 340 - 16
            spacing: 16

            // ---- the GST table ----
            Rectangle {
                objectName: "wizardGstTable"
                width: left.width
                height: gstColumn.implicitHeight + 2
                radius: 10
                color: AppColors.surface
                border.color: AppColors.line
                clip: true
                Column {
                    id: gstColumn
                    x: 1
                    y: 1
                    width: parent.width - 2
                    // The widest text of each column: heading, rate rows and total.
                    readonly property var need: {
                        const lines = [gstHead.needs, gstTotal.needs]
                        for (let i = 0; i < gstRepeater.count; ++i) {
                            const row = gstRepeater.itemAt(i)
                            if (row) lines.push(row.needs)
                        }
                        return [0, 1, 2, 3, 4, 5].map(c => Math.max(...lines.map(l => l[c])))
                    }
                    // The amount columns keep their usual widths while the rate has room, else shrink to their
                    // texts; when even that leaves the rate too little, each row takes two lines: rate, taxable
                    // value and line total above, CGST, SGST and IGST below them.
                    readonly property var usual: Array.from([0, 120, 70, 70, 110, 120], (u, c) => Math.max(u * taxes.k, need[c]))
                    readonly property bool roomy: usual[1] + usual[2] + usual[3] + usual[4] + usual[5] + need[0] <= width
                    readonly property bool stacked: need[1] + need[2] + need[3] + need[4] + need[5] + need[0] > width
                    readonly property var fixed: roomy || stacked ? usual : need
                    readonly property real midW: Math.max(fixed[1], fixed[3])
                    readonly property real endW: Math.max(fixed[5], fixed[4])
                    readonly property var ws: stacked ? [width - midW - endW, midW, width - midW - endW, midW, endW, endW]
                                                      : [width - fixed[1] - fixed[2] - fixed[3] - fixed[4] - fixed[5],
                                                         fixed[1], fixed[2], fixed[3], fixed[4], fixed[5]]
                    readonly property var xs: stacked ? [0, ws[0], 0, ws[0], ws[0] + ws[1], ws[0] + ws[1]]
                                                      : [0, ws[0], ws[0] + ws[1], ws[0] + ws[1] + ws[2],
                                                         ws[0] + ws[1] + ws[2] + ws[3], width - ws[5]]
                    readonly property var below: stacked ? [false, false, true, true, true, false] : [false, false, false, false, false, false]
                    GstLine {
                        id: gstHead
                        objectName: "wizardGstHead"
                        texts: ["Rate", "Taxable value", "CGST", "SGST", "IGST", "Line total"]
                        head: true
                        lineH: (gstColumn.stacked ? 26 : 32) * taxes.s
                        color: AppColors.pillBg
                    }
                    Rectangle {
                        visible: taxes.wizard.gstEmpty
                        width: parent.width
                        height: visible ? 40 * taxes.s : 0
                        color: AppColors.surface
                        VText {
                            objectName: "wizardGstEmpty"
                            x: 12
                            anchors.verticalCenter: parent.verticalCenter
                            text: "No taxable value yet — add items on step 3."
                            color: AppColors.textSecondary
                            font.pixelSize: 12 * taxes.s
                        }
                    }
                    Repeater {
                        id: gstRepeater
                        model: taxes.wizard.gstRows
                        delegate: GstLine {
                            objectName: "wizardGstRow"
                            required property string rateText
                            required property string taxableText
                            required property string cgstText
                            required property string sgstText
                            required property string igstText
                            required property string lineTotalText
                            required property bool odd
                            texts: [rateText, taxableText, cgstText, sgstText, igstText, lineTotalText]
                            color: odd ? AppColors.background : AppColors.surface
                        }
                    }
                    GstLine {
                        id: gstTotal
                        objectName: "wizardGstTotal"
                        texts: taxes.wizard.gstTotalCells
                        strong: true
                        color: AppColors.infoBg
                    }
                }
            }

            // ---- extra charges ----
            Column {
                width: left.width
                spacing: 8
                Item {
                    objectName: "wizardChargesHeading"
                    // The caption sits at the right of the title, or under it when both do not fit.
                    readonly property bool oneLine: chargesTitle.implicitWidth + chargesCaption.implicitWidth + 16 <= width
                    width: parent.width
                    height: oneLine ? chargesTitle.implicitHeight : chargesCaption.y + chargesCaption.implicitHeight
                    VText { id: chargesTitle; text: "Additional charges & deductions"; font.pixelSize: 13 * taxes.s; font.weight: Font.DemiBold }
                    VText {
                        id: chargesCaption
                        x: parent.oneLine ? parent.width - implicitWidth : 0
                        y: parent.oneLine ? 0 : chargesTitle.implicitHeight + 2
                        text: "Freight, insurance, discount, TDS withheld"; color: AppColors.textSecondary; font.pixelSize: 11 * taxes.s
                    }
                }
                Rectangle {
                    objectName: "wizardChargesTable"
                    width: parent.width
                    height: chargesColumn.implicitHeight + 2
                    radius: 10
                    color: AppColors.surface
                    border.color: AppColors.line
                    clip: true
                    Column {
                        id: chargesColumn
                        x: 1
                        y: 1
                        width: parent.width - 2
                        // "Remove" keeps its whole word at any text scale.
                        readonly property real removeW: Math.max(70 * taxes.k, Math.ceil(removeMetrics.advanceWidth) + 18)
                        readonly property real flex: width - (150 + 120 + 130) * taxes.k - removeW
                        // Too little room for the ledger beside the fixed columns: each row takes two lines, the
                        // ledger and its Remove above, the effect, GST base and amount below.
                        readonly property bool stacked: flex < 140 * taxes.s
                        readonly property real effectW: stacked ? width - (120 + 130) * taxes.k : 150 * taxes.k
                        TextMetrics { id: removeMetrics; font.family: "Inter"; font.pixelSize: 12 * taxes.s; font.weight: Font.Medium; text: "Remove" }
                        Rectangle {
                            width: parent.width
                            height: 32 * taxes.s
                            color: AppColors.pillBg
                            Row {
                                anchors.fill: parent
                                Cell { text: "Ledger"; w: chargesColumn.flex; head: true; visible: !chargesColumn.stacked }
                                Cell { text: chargesColumn.stacked ? "Ledger · effect" : "Effect"; w: chargesColumn.effectW; head: true }
                                Cell { text: "In GST base"; w: 120 * taxes.k; head: true }
                                Cell { text: "Amount"; w: 130 * taxes.k; head: true; alignRight: true }
                                Cell { text: ""; w: chargesColumn.removeW; head: true; visible: !chargesColumn.stacked }
                            }
                        }
                        Repeater {
                            model: taxes.wizard.chargeRows
                            delegate: Rectangle {
                                id: charge
                                objectName: "wizardChargeRow"
                                required property int index
                                required property string ledgerText
                                required property string effectText
                                required property string tagText
                                required property string amountText
                                required property bool ledgerMuted
                                required property bool ledgerBad
                                required property bool inGstBase
                                required property bool flagged
                                required property bool odd
                                readonly property bool stacked: chargesColumn.stacked
                                // The ledger and its effect wrap rather than cut; the lines grow to hold them.
                                readonly property real topH: Math.max(38, ledgerCell.textHeight + 14, stacked ? 0 : effectCell.textHeight + 14)
                                readonly property real bottomH: stacked ? Math.max(38, effectCell.textHeight + 14) : 0
                                readonly property real lowY: stacked ? topH : 0
                                readonly property real lowH: stacked ? bottomH : topH
                                width: chargesColumn.width
                                height: topH + bottomH
                                color: flagged ? AppColors.dangerBg : odd ? AppColors.background : AppColors.surface
                                Cell {
                                    id: ledgerCell
                                    objectName: "wizardChargeLedger"
                                    height: charge.topH
                                    text: charge.ledgerText; wrap: true
                                    w: charge.stacked ? chargesColumn.width - chargesColumn.removeW : chargesColumn.flex
                                    tone: charge.ledgerBad ? AppColors.dangerFg : charge.ledgerMuted ? AppColors.textSecondary : AppColors.textPrimary
                                    TapHandler { onTapped: taxes.wizard.openChargeLedgerPicker(charge.index) }
                                }
                                Cell {
                                    id: effectCell
                                    objectName: "wizardChargeEffect"
                                    x: charge.stacked ? 0 : chargesColumn.flex
                                    y: charge.lowY
                                    height: charge.lowH
                                    text: charge.effectText; w: chargesColumn.effectW; wrap: true
                                    TapHandler { onTapped: taxes.wizard.flipChargeEffect(charge.index) }
                                }
                                Item {
                                    id: tagCell
                                    x: effectCell.x + effectCell.width
                                    y: charge.lowY
                                    width: 120 * taxes.k
                                    height: charge.lowH
                                    Rectangle {
                                        objectName: "wizardChargeTag"
                                        x: 8
                                        anchors.verticalCenter: parent.verticalCenter
                                        radius: 4
                                        width: tag.implicitWidth + 12
                                        height: tag.implicitHeight + 4
                                        color: charge.inGstBase ? AppColors.successBg : AppColors.pillBg
                                        VText {
                                            id: tag
                                            anchors.centerIn: parent
                                            text: charge.tagText
                                            color: charge.inGstBase ? AppColors.successFg : AppColors.textSecondary
                                            font.pixelSize: 10 * taxes.s
                                            font.weight: Font.DemiBold
                                        }
                                    }
                                    TapHandler { onTapped: taxes.wizard.flipChargeGstBase(charge.index) }
                                }
                                Item {
                                    id: amountCell
                                    x: tagCell.x + tagCell.width
                                    y: charge.lowY
                                    width: 130 * taxes.k
                                    height: charge.lowH
                                    WizardInlineNumber {
                                        objectName: "wizardChargeAmount"
                                        x: 8; width: parent.width - 16
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: charge.amountText
                                        filter: function(t) { return taxes.wizard.numericFilter(t) }
                                        onEdited: function(t) { taxes.wizard.setChargeAmount(charge.index, t) }
                                    }
                                }
                                Cell {
                                    objectName: "wizardChargeRemove"
                                    x: chargesColumn.width - chargesColumn.removeW
                                    height: charge.topH
                                    text: "Remove"; w: chargesColumn.removeW; alignRight: true
                                    tone: AppColors.dangerFg
                                    TapHandler { onTapped: taxes.wizard.removeChargeLine(charge.index) }
                                }
                            }
                        }
                        Rectangle {
                            objectName: "wizardAddCharge"
                            width: chargesColumn.width
                            height: 40
                            color: AppColors.surface
                            VText {
                                x: 12
                                anchors.verticalCenter: parent.verticalCenter
                                text: "+  Add charge"
                                color: AppColors.infoFg
                                font.pixelSize: 13 * taxes.s
                                font.weight: Font.DemiBold
                            }
                            TapHandler { onTapped: taxes.wizard.addChargeLine() }
                        }
                    }
                }
            }
        }
        LedgerCard {
            width: 340
            wizard: taxes.wizard
        }
    }

    // A line of the GST table, its six cells placed by the table.
    component GstLine: Rectangle {
        id: gstLine
        property var texts: []
        property bool head: false
        property bool strong: false
        property real lineH: (gstColumn.stacked ? 28 : 36) * taxes.s
        readonly property var needs: [c0.need, c1.need, c2.need, c3.need, c4.need, c5.need]
        width: gstColumn.width
        height: gstColumn.stacked ? 2 * lineH : lineH
        GstCell { id: c0; line: gstLine; col: 0; alignRight: false }
        GstCell { id: c1; line: gstLine; col: 1 }
        GstCell { id: c2; line: gstLine; col: 2 }
        GstCell { id: c3; line: gstLine; col: 3 }
        GstCell { id: c4; line: gstLine; col: 4 }
        GstCell { id: c5; line: gstLine; col: 5 }
    }

    // A cell of a GstLine, placed by the table's columns.
    component GstCell: Cell {
        property GstLine line
        property int col
        text: line.texts[col] ?? ""
        head: line.head
        strong: line.strong
        alignRight: true
        x: gstColumn.xs[col]
        y: gstColumn.below[col] ? line.lineH : 0
        w: gstColumn.ws[col]
        height: line.lineH
    }

    component Cell: Item {
        property alias text: label.text
        property real w
        property bool alignRight: false
        property bool head: false
        property bool strong: false
        property bool wrap: false
        readonly property real textHeight: label.implicitHeight
        readonly property real need: Math.ceil(label.implicitWidth) + 18
        property color tone: label.text === "—" || head ? AppColors.textSecondary : AppColors.textPrimary
        width: w
        height: parent ? parent.height : 0
        VText {
            id: label
            x: 8
            width: parent.width - 16
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: parent.alignRight ? Text.AlignRight : Text.AlignLeft
            elide: parent.wrap ? Text.ElideNone : Text.ElideRight
            wrapMode: parent.wrap ? Text.Wrap : Text.NoWrap
            color: parent.tone
            font.pixelSize: (parent.head ? 11 : 12) * taxes.s
            font.weight: parent.head || parent.strong ? Font.DemiBold : Font.Medium
            font.letterSpacing: parent.head ? 0.4 : 0
        }
    }
}
