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
                    readonly property real flex: width - (120 + 70 + 70 + 110 + 120) * taxes.k
                    Rectangle {
                        width: parent.width
                        height: 32 * taxes.s
                        color: AppColors.pillBg
                        Row {
                            anchors.fill: parent
                            Cell { text: "Rate"; w: gstColumn.flex; head: true }
                            Cell { text: "Taxable value"; w: 120 * taxes.k; head: true; alignRight: true }
                            Cell { text: "CGST"; w: 70 * taxes.k; head: true; alignRight: true }
                            Cell { text: "SGST"; w: 70 * taxes.k; head: true; alignRight: true }
                            Cell { text: "IGST"; w: 110 * taxes.k; head: true; alignRight: true }
                            Cell { text: "Line total"; w: 120 * taxes.k; head: true; alignRight: true }
                        }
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
                        model: taxes.wizard.gstRows
                        delegate: Rectangle {
                            objectName: "wizardGstRow"
                            required property string rateText
                            required property string taxableText
                            required property string cgstText
                            required property string sgstText
                            required property string igstText
                            required property string lineTotalText
                            required property bool odd
                            width: gstColumn.width
                            height: 36 * taxes.s
                            color: odd ? AppColors.background : AppColors.surface
                            Row {
                                anchors.fill: parent
                                Cell { text: rateText; w: gstColumn.flex }
                                Cell { text: taxableText; w: 120 * taxes.k; alignRight: true }
                                Cell { text: cgstText; w: 70 * taxes.k; alignRight: true }
                                Cell { text: sgstText; w: 70 * taxes.k; alignRight: true }
                                Cell { text: igstText; w: 110 * taxes.k; alignRight: true }
                                Cell { text: lineTotalText; w: 120 * taxes.k; alignRight: true }
                            }
                        }
                    }
                    Rectangle {
                        objectName: "wizardGstTotal"
                        property var cells: taxes.wizard.gstTotalCells
                        width: gstColumn.width
                        height: 36 * taxes.s
                        color: AppColors.infoBg
                        Row {
                            anchors.fill: parent
                            Cell { text: parent.parent.cells[0]; w: gstColumn.flex; strong: true }
                            Cell { text: parent.parent.cells[1]; w: 120 * taxes.k; alignRight: true; strong: true }
                            Cell { text: parent.parent.cells[2]; w: 70 * taxes.k; alignRight: true; strong: true }
                            Cell { text: parent.parent.cells[3]; w: 70 * taxes.k; alignRight: true; strong: true }
                            Cell { text: parent.parent.cells[4]; w: 110 * taxes.k; alignRight: true; strong: true }
                            Cell { text: parent.parent.cells[5]; w: 120 * taxes.k; alignRight: true; strong: true }
                        }
                    }
                }
            }

            // ---- extra charges ----
            Column {
                width: left.width
                spacing: 8
                Item {
                    width: parent.width
                    height: chargesTitle.implicitHeight
                    VText { id: chargesTitle; text: "Additional charges & deductions"; font.pixelSize: 13 * taxes.s; font.weight: Font.DemiBold }
                    VText { anchors.right: parent.right; text: "Freight, insurance, discount, TDS withheld"; color: AppColors.textSecondary; font.pixelSize: 11 * taxes.s }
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

    component Cell: Item {
        property alias text: label.text
        property real w
        property bool alignRight: false
        property bool head: false
        property bool strong: false
        property bool wrap: false
        readonly property real textHeight: label.implicitHeight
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
