pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Loading
import Velmora.QbKit
import Velmora.Final.SalesBill

// One sales bill, credit note or debit note as recorded in Tally. The state words and decides everything;
// this lays out its cards.
//   companyGuid, voucherGuid, fromDate, toDate (yyyyMMdd), companyName; loader (optional, from C++).
Rectangle {
    id: screen
    objectName: "salesBillSnapshotScreen"
    property alias screenState: viewState
    property string companyGuid
    property string voucherGuid
    property string fromDate
    property string toDate
    property string companyName
    property var loader: undefined
    color: AppColors.page

    SalesBillSnapshotScreenState {
        id: viewState
        layoutWidth: Math.max(0, Math.min(screen.width, 760) - 64)
        textScale: AppTypography.scale
    }
    PageDialogHost { page: screen; screenState: viewState }

    function reopen() {
        viewState.open(companyGuid, voucherGuid, fromDate, toDate, companyName, loader)
    }
    onCompanyGuidChanged: if (completed) reopen()
    onVoucherGuidChanged: if (completed) reopen()
    onFromDateChanged: if (completed) reopen()
    onToDateChanged: if (completed) reopen()
    onCompanyNameChanged: if (completed) reopen()
    onLoaderChanged: if (completed) reopen()
    property bool completed: false
    Component.onCompleted: { completed = true; reopen() }

    // The first read runs (nothing kept to show meanwhile).
    readonly property bool firstLoading: (viewState.status === ScreenState.Idle || viewState.status === ScreenState.Loading)
                                         && !viewState.hasReply

    ReportPage {
        id: frame
        anchors.fill: parent
        reportState: viewState
        defaultFailed: false
        loadingShown: screen.firstLoading
        failedShown: !screen.firstLoading && !viewState.billShown
        emptyShown: false
        loadedShown: viewState.billShown

        // The bar: back, the title, and the information action while a bill is shown.
        barItem: PageBar {
            look: QbLooks.bar
            title: viewState.title
            titleName: "salesBillTitle"
            actions: viewState.barActions
            onTriggered: viewState.openInformation()
        }

        // Loading view: the loading message panel, centred and scrollable.
        loadingContent: Flickable {
            id: loadingView
            visible: screen.firstLoading
            anchors.fill: parent
            contentHeight: Math.max(height, loadingHolder.height)
            clip: true
            Item {
                id: loadingHolder
                width: loadingView.width
                height: Math.max(loadingView.height, (loadingLoader.item ? loadingLoader.item.implicitHeight : 0) + 32)
                // Made only while the first read runs: leaving gives its message back to the deck.
                BoundLoader {
                    id: loadingLoader
                    active: screen.firstLoading
                    width: Math.min(parent.width, 560)
                    anchors.centerIn: parent
                    sourceComponent: LoadingMessagePanel {
                        objectName: "salesBillLoading"
                        width: loadingLoader.width
                        label: viewState.loadingLabel
                        topic: "vouchers"
                        companyGuid: screen.companyGuid
                        fromDate: screen.fromDate
                        toDate: screen.toDate
                        prepared: null
                        compact: false
                    }
                }
            }
        }

        // Message view.
        failedContent: Item {
            visible: !screen.firstLoading && !viewState.billShown
            anchors.fill: parent
            Column {
                width: Math.min(parent.width - 32, 480)
                anchors.centerIn: parent
                spacing: 8
                StyledText {
                    objectName: "salesBillMessage"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    role: "rowName"
                    text: viewState.messageText
                }
                VButton {
                    role: VButton.Footer
                    width: parent ? parent.width : implicitWidth
                    font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
                    color: AppColors.accent
                    objectName: "salesBillRetry"
                    text: "Retry"
                    active: !(viewState.busy)
                    onTapped: viewState.retry()
                }
                VButton {
                    role: VButton.Footer
                    width: parent ? parent.width : implicitWidth
                    font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
                    color: AppColors.accent
                    objectName: "salesBillOpenOriginal"
                    visible: viewState.showOpenOriginal
                    text: "Open original voucher"
                    onTapped: viewState.openOriginal()
                }
            }
        }

        // Bill view.
        Flickable {
            id: billView
            objectName: "salesBillBody"
            visible: viewState.billShown
            anchors.fill: parent
            contentHeight: body.implicitHeight + 32
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            Column {
                id: body
                x: Math.max(16, (billView.width - 760) / 2 + 16)
                y: 16
                width: Math.min(billView.width, 760) - 32
                spacing: 12

                // 1. The bill.
                OnbCard {
                    objectName: "salesBillCard"
                    Column {
                        width: parent.width
                        spacing: 4
                        StyledText {
                            objectName: "salesBillCompany"
                            visible: text !== ""
                            width: parent.width
                            wrapMode: Text.Wrap
                            role: "caption"
                            text: viewState.billCard.company || ""
                        }
                        StyledText {
                            objectName: "salesBillNumber"
                            width: parent.width
                            wrapMode: Text.Wrap
                            role: "reportTitle"
                            text: viewState.billCard.number || ""
                        }
                        StyledText {
                            objectName: "salesBillCaption"
                            width: parent.width
                            wrapMode: Text.Wrap
                            role: "caption"
                            text: viewState.billCard.caption || ""
                        }
                        Item { width: 1; height: 8 }
                        StyledText {
                            objectName: "salesBillTotalLabel"
                            width: parent.width
                            wrapMode: Text.Wrap
                            role: "reportKicker"
                            text: viewState.billCard.totalLabel || ""
                        }
                        QbExactAmount {
                            objectName: "salesBillTotal"
                            text: viewState.billCard.total || ""
                            style: AppTypography.reportHero(AppTypography.context, 34)
                            wrap: true
                        }
                    }
                }

                // 2. The party.
                QbListCard {
                    objectName: "salesBillParty"
                    title: viewState.partyCard.title || ""
                    Column {
                        x: 16
                        width: parent.width - 32
                        topPadding: 12
                        bottomPadding: 12
                        spacing: 4
                        readonly property var billed: viewState.partyCard.billed || ({})
                        readonly property var consignee: viewState.partyCard.hasConsignee ? viewState.partyCard.consignee : null
                        VText {
                            id: billedName
                            objectName: parent.billed.nameKey || ""
                            visible: (parent.billed.name || "") !== ""
                            width: Math.min(implicitWidth, parent.width)
                            wrapMode: Text.Wrap
                            readonly property bool link: parent.billed.tappable === true
                            readonly property var style: AppTypography.reportName(AppTypography.context)
                            text: parent.billed.name || ""
                            font: style.font
                            color: link ? AppColors.accent : style.color
                            property real radius: 4
                            // The link's underline, under the last line.
                            Rectangle {
                                visible: billedName.link
                                y: billedName.height - 1
                                width: billedName.contentWidth
                                height: 1
                                color: AppColors.accent
                            }
                            VTapArea {
                                enabled: billedName.link
                                Accessible.name: billedName.text
                                onTapped: viewState.openCustomer()
                            }
                        }
                        BillDetailLines { lines: parent.billed.lines || [] }
                        StyledText {
                            visible: viewState.partyCard.consigneeLabel !== ""
                            topPadding: 8
                            objectName: "salesBillConsigneeLabel"
                            width: parent.width
                            role: "labelStrong"
                            text: viewState.partyCard.consigneeLabel || ""
                        }
                        StyledText {
                            visible: parent.consignee !== null && (parent.consignee.name || "") !== ""
                            objectName: "salesBillConsigneeName"
                            width: parent.width
                            wrapMode: Text.Wrap
                            role: "reportName"
                            text: parent.consignee ? (parent.consignee.name || "") : ""
                        }
                        BillDetailLines { lines: parent.consignee ? (parent.consignee.lines || []) : [] }
                    }
                }

                // 3. The items, only for a bill with inventory.
                Column {
                    width: parent.width
                    visible: viewState.itemsCard.shown
                    spacing: 0
                    QbListCard {
                        id: itemsCard
                        objectName: "salesBillItems"
                        title: "Items"
                        trailing: StyledText {
                            objectName: "salesBillItemsCaption"
                            role: "caption"
                            wrapMode: Text.Wrap
                            text: viewState.itemsCard.caption || ""
                        }
                        footer: viewState.itemsCard.hasMore === true ? itemsFooter : null
                        // A Repeater: the bill's rows come a few at a time and the page scrolls as a whole.
                        Repeater {
                            model: viewState.itemsCard.rows || []
                            Column {
                                id: itemBlock
                                required property var modelData
                                required property int index
                                objectName: modelData.key
                                x: 16
                                width: itemsCard.width - 32
                                topPadding: 12
                                spacing: 4
                                Rectangle { visible: itemBlock.index > 0; width: itemsCard.width; x: -16; height: 1; color: AppColors.border }
                                BillLabelAmount {
                                    label: itemBlock.modelData.name
                                    amount: itemBlock.modelData.amount
                                    inline: viewState.amountsInline
                                }
                                BillDetailLines { lines: itemBlock.modelData.lines }
                                BillDisclosure {
                                    name: itemBlock.modelData.key + "-details"
                                    title: "Line details"
                                    BillDetailLines { lines: itemBlock.modelData.details }
                                }
                            }
                        }
                    }
                    // Drawn in the card's footer while the bill has more lines.
                    VButton {
                        id: itemsFooter
                        role: VButton.Footer
                        width: parent ? parent.width : implicitWidth
                        font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
                        color: AppColors.accent
                        objectName: "salesBillItemsFooter"
                        visible: viewState.itemsCard.hasMore === true
                        text: viewState.itemsCard.footer || ""
                        active: viewState.itemsCard.footerEnabled
                        onTapped: viewState.itemsFooterTapped()
                    }
                    QbNote {
                        objectName: "salesBillItemsNote"
                        visible: (viewState.itemsCard.note || "") !== ""
                        text: viewState.itemsCard.note || ""
                    }
                }

                // 4. The breakup.
                QbListCard {
                    id: breakupCard
                    objectName: "salesBillBreakup"
                    title: "Bill breakup"
                    Repeater {
                        model: viewState.breakupRows
                        Rectangle {
                            id: breakupRow
                            required property string kindLine
                            required property string label
                            required property string amount
                            required property bool strong
                            required property int index
                            x: 1
                            width: breakupCard.width - 2
                            implicitHeight: rowColumn.implicitHeight + (strong ? 32 : 20)
                            height: implicitHeight
                            color: strong ? AppColors.fill : "transparent"
                            Rectangle { visible: breakupRow.index > 0 && !breakupRow.strong; width: parent.width; height: 1; color: AppColors.border }
                            Column {
                                id: rowColumn
                                x: 15
                                y: breakupRow.strong ? 16 : 10
                                width: parent.width - 30
                                spacing: 2
                                StyledText {
                                    visible: breakupRow.kindLine !== ""
                                    width: parent.width
                                    role: "caption"
                                    text: breakupRow.kindLine
                                }
                                BillLabelAmount {
                                    label: breakupRow.label
                                    amount: breakupRow.amount
                                    strong: breakupRow.strong
                                    inline: viewState.amountsInline
                                    name: "salesBillBreakup-" + breakupRow.index
                                }
                            }
                        }
                    }
                    // The last total's fill stops short of the card's rounded corners.
                    Item { width: 1; height: 8 }
                }

                // 5. Reference and narration.
                QbListCard {
                    objectName: "salesBillDetails"
                    visible: viewState.detailFields.count > 0
                    title: "Bill details"
                    Repeater {
                        model: viewState.detailFields
                        Column {
                            id: detailField
                            required property string label
                            required property string value
                            x: 16
                            width: parent ? parent.width - 32 : 0
                            topPadding: 12
                            bottomPadding: 12
                            spacing: 2
                            StyledText {
                                role: "label"
                                text: detailField.label
                            }
                            StyledText {
                                width: parent.width
                                wrapMode: Text.Wrap
                                role: "rowName"
                                text: detailField.value
                            }
                        }
                    }
                }

                // 6. The recorded sections.
                Repeater {
                    model: viewState.recordedSections
                    OnbCard {
                        id: sectionCard
                        required property string key
                        required property string title
                        required property var rows
                        objectName: "salesBillSection-" + key
                        padding: 16
                        BillDisclosure {
                            name: "salesBillSectionToggle-" + sectionCard.key
                            title: sectionCard.title
                            titleStyle: "title"
                            Repeater {
                                model: sectionCard.rows
                                BillDetailLines {
                                    required property var modelData
                                    topPadding: 8
                                    lines: modelData
                                }
                            }
                        }
                    }
                }

                // 7. The period.
                StyledText {
                    objectName: "salesBillPeriod"
                    width: parent.width
                    wrapMode: Text.Wrap
                    role: "caption"
                    text: viewState.periodLine
                }
            }
        }
    }
}
