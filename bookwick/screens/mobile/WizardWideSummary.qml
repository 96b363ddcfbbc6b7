pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Mobile

// The wide page's right-hand column: the totals (with the supply box and the GST breakup of an invoice) and
// the pre-send checks over the queue button. Every figure is live; the checks advise, the submit decides.
Column {
    id: summary
    required property MobileAddVoucherWizardScreenState wizard
    required property WizardWidePageState page
    readonly property real s: AppTypography.scale
    spacing: 16

    Rectangle {
        objectName: "wide-totals"
        width: parent.width
        implicitHeight: totals.implicitHeight + 40
        radius: 12
        color: AppColors.surface
        border.width: 1
        border.color: AppColors.divider
        Column {
            id: totals
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 8
            VText {
                objectName: "wide-total-caption"
                text: summary.wizard.reviewStep.totalCaption
                font.pixelSize: 11 * summary.s
                font.letterSpacing: 1.2
                font.weight: Font.DemiBold
                color: AppColors.textSecondary
            }
            VText {
                objectName: "wide-total"
                width: parent.width
                elide: Text.ElideLeft
                text: summary.wizard.reviewStep.totalText
                font.pixelSize: 30 * summary.s
                font.weight: Font.DemiBold
                color: AppColors.textPrimary
            }
            Repeater {
                model: summary.wizard.reviewStep.totalLabels.length
                delegate: WizardTotalRow {
                    required property int index
                    objectName: "wide-total-row-" + index
                    width: totals.width
                    label: summary.wizard.reviewStep.totalLabels[index] || ""
                    value: summary.wizard.reviewStep.totalValues[index] || ""
                }
            }
            Rectangle {
                objectName: "wide-supply"
                visible: summary.page.inventory
                width: parent.width
                implicitHeight: supplyColumn.implicitHeight + 20
                radius: 10
                color: AppColors.warningBg
                VText {
                    id: pin
                    x: 10
                    y: 10
                    text: "⌖"
                    font.pixelSize: 15 * summary.s
                    color: AppColors.textPrimary
                }
                Column {
                    id: supplyColumn
                    anchors.left: pin.right
                    anchors.leftMargin: 8
                    anchors.right: parent.right
                    anchors.rightMargin: 10
                    y: 10
                    spacing: 2
                    VText {
                        objectName: "wide-supply-title"
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: summary.wizard.taxesStep.supplyTitle
                        font.pixelSize: 13 * summary.s
                        font.weight: Font.DemiBold
                        color: AppColors.textPrimary
                    }
                    VText {
                        objectName: "wide-supply-route"
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: summary.wizard.taxesStep.supplyRoute
                        font.pixelSize: 12 * summary.s
                        color: AppColors.textPrimary
                    }
                }
            }
            VText {
                objectName: "wide-breakup-heading"
                visible: summary.page.inventory && summary.page.hasBuckets
                topPadding: 4
                text: "GST breakup"
                font.pixelSize: 13 * summary.s
                font.weight: Font.DemiBold
                color: AppColors.textPrimary
            }
            Repeater {
                model: summary.page.inventory ? summary.page.buckets : null
                delegate: Item {
                    id: bucket
                    required property string bucketKey
                    required property string rate
                    required property string taxable
                    required property string tax
                    required property int index
                    objectName: "wide-bucket-" + index
                    width: totals.width
                    height: Math.max(rateText.implicitHeight, taxText.implicitHeight)
                    VText {
                        id: rateText
                        objectName: "wide-bucket-rate-" + bucket.index
                        width: 54
                        text: bucket.rate
                        font.pixelSize: 13 * summary.s
                        color: AppColors.textPrimary
                    }
                    VText {
                        objectName: "wide-bucket-taxable-" + bucket.index
                        anchors.left: rateText.right
                        anchors.right: taxText.left
                        anchors.rightMargin: 8
                        elide: Text.ElideRight
                        text: bucket.taxable
                        font.pixelSize: 13 * summary.s
                        color: AppColors.textSecondary
                    }
                    VText {
                        id: taxText
                        objectName: "wide-bucket-tax-" + bucket.index
                        anchors.right: parent.right
                        text: bucket.tax
                        font.pixelSize: 13 * summary.s
                        font.weight: Font.Medium
                        color: AppColors.textPrimary
                    }
                }
            }
        }
    }

    Rectangle {
        objectName: "wide-checks"
        width: parent.width
        implicitHeight: checksColumn.implicitHeight + 40
        radius: 12
        color: AppColors.surface
        border.width: 1
        border.color: AppColors.divider
        Column {
            id: checksColumn
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 10
            VText {
                text: "Pre-send checks"
                font.pixelSize: 15 * summary.s
                font.weight: Font.DemiBold
                color: AppColors.textPrimary
            }
            Repeater {
                model: summary.wizard.reviewStep.checks
                delegate: Item {
                    id: check
                    required property string checkKey
                    required property string text
                    required property bool passed
                    objectName: "wide-check-" + checkKey
                    width: checksColumn.width
                    height: Math.max(mark.implicitHeight, checkText.implicitHeight)
                    VText {
                        id: mark
                        text: check.passed ? "✓" : "⚠"
                        font.pixelSize: 14 * summary.s
                        color: check.passed ? AppColors.successFg : AppColors.warningInk
                    }
                    VText {
                        id: checkText
                        objectName: "wide-check-text-" + check.checkKey
                        anchors.left: mark.right
                        anchors.leftMargin: 8
                        anchors.right: parent.right
                        wrapMode: Text.Wrap
                        text: check.text
                        font.pixelSize: 13 * summary.s
                        color: check.passed ? AppColors.textPrimary : AppColors.warningInk
                    }
                }
            }
            VButton {
                id: queueButton
                objectName: "wide-queue"
                role: VButton.Primary
                look: MobileLooks.inkFilled
                width: parent.width
                minHeight: 46
                labelFills: false
                labelName: "wide-queue-text"
                text: summary.page.queueText + (summary.page.queueBusy ? "" : "  ☁")
                iconPlacement: Qt.AlignLeft
                // The spinner stays the control's own, before the label while the queue is busy.
                BusyIndicator {
                    objectName: "wide-queue-spinner"
                    visible: summary.page.queueBusy
                    running: visible
                    width: Math.round(18 * summary.s)
                    height: width
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                }
                onTapped: summary.page.queue()
            }
        }
    }
}
