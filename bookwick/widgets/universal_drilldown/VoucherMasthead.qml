pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Drilldown

// The top of the voucher card: kind, chips and company; the party or number with the headline amount;
// and the particulars grid. Every decision comes in `m` from the state, worked out for this width.
Rectangle {
    id: band
    objectName: "voucher-masthead"
    property var m: ({})
    readonly property real s: AppTypography.scale
    width: parent ? parent.width : 0
    implicitHeight: col.implicitHeight + 32 + 1
    color: AppColors.voucherPaper

    Column {
        id: col
        x: band.m.inset || 0
        y: 16
        width: band.m.contentWidth || 0

        Flow {
            objectName: "voucher-eyebrow"
            width: parent.width
            spacing: 8
            VText {
                text: band.m.kind || ""
                font.pixelSize: 11 * band.s
                font.weight: Font.Bold
                font.letterSpacing: 0.6
                color: AppColors.voucherMuted
                height: Math.max(implicitHeight, 20 * band.s)
                verticalAlignment: Text.AlignVCenter
            }
            // Made only for a voucher that has a use case (a flow leaves an empty loader out).
            BoundLoader {
                active: (band.m.useCase || "") !== ""
                sourceComponent: Rectangle {
                    width: useCase.implicitWidth + 16
                    height: useCase.implicitHeight + 6
                    radius: 5
                    color: AppColors.voucherPaper
                    border.color: band.m.useCaseBorder || AppColors.voucherHairline
                    VText {
                        id: useCase
                        anchors.centerIn: parent
                        text: band.m.useCase || ""
                        font.pixelSize: 10 * band.s
                        font.weight: Font.Bold
                        color: band.m.useCaseInk || AppColors.voucherInk
                    }
                }
            }
            Repeater {
                model: band.m.chips || []
                Rectangle {
                    id: rectangleDelegate
                    required property var modelData
                    objectName: "voucher-status-chip"
                    width: chip.implicitWidth + 18
                    height: chip.implicitHeight + 6
                    radius: height / 2
                    color: AppColors.voucherChipFill
                    border.color: AppColors.voucherHairline
                    VText {
                        id: chip
                        anchors.centerIn: parent
                        text: rectangleDelegate.modelData
                        font.pixelSize: 10 * band.s
                        font.weight: Font.DemiBold
                        color: AppColors.voucherInk
                    }
                }
            }
            VText {
                visible: text !== ""
                text: band.m.company || ""
                font.pixelSize: 12 * band.s
                color: AppColors.voucherMuted
                height: Math.max(implicitHeight, 20 * band.s)
                verticalAlignment: Text.AlignVCenter
            }
        }
        Item { width: 1; height: 12 }

        // From 560: the label on its own line, then the title and the amount on one row, bottoms aligned.
        // Only the arrangement in use is made.
        BoundLoader {
            active: !band.m.stacks
            visible: active
            width: parent.width
            sourceComponent: Column {
                VText {
                    width: parent.width
                    horizontalAlignment: Text.AlignRight
                    rightPadding: band.m.reserve || 0
                    text: band.m.headlineLabel || ""
                    font.pixelSize: 10 * band.s
                    font.weight: Font.Bold
                    font.letterSpacing: 0.6
                    color: AppColors.voucherMuted
                    Accessible.ignored: true
                }
                Item { width: 1; height: 4 }
                Item {
                    width: parent.width
                    height: Math.max(titleWide.height, amountWide.height)
                    VoucherMastheadTitle {
                        id: titleWide
                        m: band.m
                        anchors.left: parent.left
                        anchors.bottom: parent.bottom
                        width: parent.width - (band.m.hasHeadline ? amountWide.width + 24 : 0)
                    }
                    VoucherHeadlineAmount {
                        id: amountWide
                        objectName: "voucher-headline-amount"
                        m: band.m
                        visible: band.m.hasHeadline === true
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        width: Math.min(band.m.amountMaxWidth || 0, implicitWidth)
                    }
                }
            }
        }

        // Below 560: title, then label and amount across the width.
        BoundLoader {
            active: band.m.stacks === true
            visible: active
            width: parent.width
            sourceComponent: Column {
                VoucherMastheadTitle {
                    m: band.m
                    width: parent.width
                }
                Item { visible: band.m.hasHeadline === true; width: 1; height: 12 }
                VText {
                    visible: band.m.hasHeadline === true
                    width: parent.width
                    horizontalAlignment: Text.AlignRight
                    rightPadding: band.m.reserve || 0
                    text: band.m.headlineLabel || ""
                    font.pixelSize: 10 * band.s
                    font.weight: Font.Bold
                    font.letterSpacing: 0.6
                    color: AppColors.voucherMuted
                    Accessible.ignored: true
                }
                Item { visible: band.m.hasHeadline === true; width: 1; height: 4 }
                VoucherHeadlineAmount {
                    objectName: "voucher-headline-amount-stacked"
                    visible: band.m.hasHeadline === true
                    m: band.m
                    width: parent.width
                }
            }
        }

        Item { width: 1; height: band.m.gridGap ? 24 : 0 }
        VoucherParticularsGrid { m: band.m }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: AppColors.voucherHairline
    }
}
