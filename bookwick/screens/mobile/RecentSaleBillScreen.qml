pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Mobile
import Velmora.WorkspaceKit

// One sale bill: who was billed and for how much, the items, the bill summary down to the invoice value,
// the narration, and the share and full-voucher actions.
Rectangle {
    id: screen
    objectName: "recentSaleBillScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string voucherGuid
    property string fromYmd
    property string toYmd
    readonly property real s: AppTypography.scale
    readonly property real bodyWidth: Math.min(width - 32, 640)
    color: AppColors.background

    RecentSaleBillScreenState { id: viewState }
    Component.onCompleted: {
        viewState.setShown(true)
        viewState.setInputs(companyGuid, companyName, voucherGuid, fromYmd, toYmd)
        viewState.start()
    }
    Component.onDestruction: viewState.setShown(false)

    ReportPage {
        id: frame
        anchors.fill: parent
        reportState: viewState
        title: "Sale bill"
        statesOverBar: true
        defaultFailed: false
        loadingContent: VText {
            objectName: "recent-sale-reading"
            visible: viewState.status === ScreenState.Loading || viewState.status === ScreenState.Idle
            anchors.centerIn: parent
            text: "Reading the sale bill"
            font.pixelSize: 14 * screen.s
            color: AppColors.textSecondary
        }
        failedContent: VText {
            objectName: "recent-sale-failed"
            visible: viewState.status === ScreenState.Failed
            anchors.centerIn: parent
            width: screen.bodyWidth
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: viewState.errorText
            font.pixelSize: 14 * screen.s
            color: AppColors.textPrimary
        }

        Flickable {
            objectName: "recent-sale-scroll"
            visible: viewState.status === ScreenState.Loaded
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: parent.width
            contentHeight: column.height + 32
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: column
                x: (parent.width - width) / 2
                y: 16
                width: screen.bodyWidth
                spacing: 12

                Rectangle {
                    objectName: "recent-sale-hero"
                    width: parent.width
                    height: hero.implicitHeight + 32
                    radius: 16
                    color: AppColors.surface
                    border.color: AppColors.line
                    Column {
                        id: hero
                        x: 16
                        y: 16
                        width: parent.width - 32
                        spacing: 4
                        VText { text: viewState.kicker; font.pixelSize: 12 * screen.s; font.weight: Font.DemiBold; font.capitalization: Font.AllUppercase; color: AppColors.textSecondary }
                        VText { width: parent.width; text: viewState.party; wrapMode: Text.Wrap; font.pixelSize: 17 * screen.s; font.weight: Font.DemiBold; color: AppColors.textPrimary }
                        VText {
                            objectName: "recent-sale-invoice-value"
                            text: viewState.invoiceValue !== "" ? viewState.invoiceValue : "NA"
                            Accessible.name: viewState.invoiceValue !== "" ? viewState.invoiceValue : "Data not available"
                            font.pixelSize: 28 * screen.s
                            font.weight: Font.Bold
                            color: viewState.invoiceValue !== "" ? AppColors.textPrimary : AppColors.mutedText
                        }
                        VText { objectName: "recent-sale-line"; text: viewState.line; font.pixelSize: 13 * screen.s; color: AppColors.textSecondary }
                    }
                }

                Rectangle {
                    objectName: "recent-sale-items"
                    width: parent.width
                    height: items.implicitHeight + 32
                    radius: 16
                    color: AppColors.surface
                    border.color: AppColors.line
                    Column {
                        id: items
                        x: 16
                        y: 16
                        width: parent.width - 32
                        spacing: 6
                        VText { text: "Items sold"; font.pixelSize: 15 * screen.s; font.weight: Font.DemiBold; color: AppColors.textPrimary }
                        VText { objectName: "recent-sale-items-line"; width: parent.width; text: viewState.itemsLine; wrapMode: Text.Wrap; font.pixelSize: 12 * screen.s; color: AppColors.textSecondary }
                        Repeater {
                            model: viewState.items
                            delegate: Item {
                                id: itemDelegate
                                required property int index
                                required property string rowKey
                                required property string name
                                required property string caption
                                required property string amount
                                objectName: rowKey
                                width: items.width
                                height: Math.max(48, itemCol.implicitHeight + 14)
                                Rectangle { visible: itemDelegate.index > 0; width: parent.width; height: 1; color: AppColors.divider }
                                Column {
                                    id: itemCol
                                    width: parent.width - itemAmount.implicitWidth - 16
                                    anchors.verticalCenter: parent.verticalCenter
                                    VText { width: parent.width; text: itemDelegate.name; wrapMode: Text.Wrap; font.pixelSize: 14 * screen.s; color: AppColors.textPrimary }
                                    VText { width: parent.width; text: itemDelegate.caption; wrapMode: Text.Wrap; font.pixelSize: 12 * screen.s; color: AppColors.textSecondary }
                                }
                                VText {
                                    id: itemAmount
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: itemDelegate.amount !== "" ? itemDelegate.amount : "NA"
                                    font.pixelSize: 14 * screen.s
                                    color: itemDelegate.amount !== "" ? AppColors.textPrimary : AppColors.mutedText
                                }
                            }
                        }
                        VButton {
                            role: VButton.Secondary
                            look: MobileLooks.salesOutlined
                            objectName: "recent-sale-show-all-items"
                            visible: viewState.itemsButton !== ""
                            width: parent.width
                            text: viewState.itemsButton
                            onTapped: viewState.toggleItems()
                        }
                    }
                }

                Rectangle {
                    objectName: "recent-sale-summary"
                    width: parent.width
                    height: summary.implicitHeight + 32
                    radius: 16
                    color: AppColors.surface
                    border.color: AppColors.line
                    Column {
                        id: summary
                        x: 16
                        y: 16
                        width: parent.width - 32
                        spacing: 8
                        VText { text: "Bill summary"; font.pixelSize: 15 * screen.s; font.weight: Font.DemiBold; color: AppColors.textPrimary }
                        Repeater {
                            model: viewState.summary
                            delegate: Item {
                                id: itemDelegate2
                                required property string rowKey
                                required property string label
                                required property string figure
                                required property bool strong
                                objectName: rowKey
                                width: summary.width
                                height: Math.max(lineLabel.implicitHeight, lineFigure.implicitHeight)
                                VText {
                                    id: lineLabel
                                    width: parent.width - lineFigure.implicitWidth - 16
                                    text: itemDelegate2.label
                                    wrapMode: Text.Wrap
                                    font.pixelSize: 13 * screen.s
                                    font.weight: itemDelegate2.strong ? Font.DemiBold : Font.Normal
                                    color: AppColors.textPrimary
                                }
                                VText {
                                    id: lineFigure
                                    anchors.right: parent.right
                                    text: itemDelegate2.figure !== "" ? itemDelegate2.figure : "NA"
                                    font.pixelSize: 13 * screen.s
                                    font.weight: itemDelegate2.strong ? Font.DemiBold : Font.Normal
                                    color: itemDelegate2.figure !== "" ? AppColors.textPrimary : AppColors.mutedText
                                }
                            }
                        }
                    }
                }

                Rectangle {
                    objectName: "recent-sale-narration"
                    visible: viewState.narration !== ""
                    width: parent.width
                    height: narration.implicitHeight + 32
                    radius: 16
                    color: AppColors.surface
                    border.color: AppColors.line
                    Column {
                        id: narration
                        x: 16
                        y: 16
                        width: parent.width - 32
                        spacing: 4
                        VText { text: "Narration"; font.pixelSize: 12 * screen.s; font.weight: Font.DemiBold; font.capitalization: Font.AllUppercase; color: AppColors.textSecondary }
                        VText { width: parent.width; text: viewState.narration; wrapMode: Text.Wrap; font.pixelSize: 14 * screen.s; color: AppColors.textPrimary }
                    }
                }

                VButton {
                    role: VButton.Primary
                    look: MobileLooks.salesFilled
                    objectName: "recent-sale-share"
                    width: parent.width
                    active: !viewState.sharing
                    text: viewState.sharing ? "Preparing sale bill" : "Share sale bill"
                    onTapped: viewState.share()
                }
                VButton {
                    role: VButton.Secondary
                    look: MobileLooks.salesOutlined
                    objectName: "recent-sale-open-voucher"
                    width: parent.width
                    text: "Open full voucher"
                    onTapped: viewState.openVoucher()
                }
            }
        }
    }
}
