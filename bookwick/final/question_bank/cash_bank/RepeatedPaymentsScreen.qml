pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.CashBankQuestions

// Same-day repeated payments: the scope with its period, two tabs, the case cards three at a time and why
// they are flagged. The state words each card; this lays them out.
//   listingId, wording, tags, companyGuid, companyName, fromYmd, toYmd, call: as the router opens it.
Rectangle {
    id: screen
    objectName: "repeatedPaymentsScreen"
    property alias screenState: viewState
    property string listingId
    property string wording
    property var tags: undefined
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property var call: undefined
    color: AppColors.page

    RepeatedPaymentsScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    property bool completed: false
    function reopen() {
        viewState.open({ listingId: listingId, wording: wording, tags: tags, companyGuid: companyGuid, companyName: companyName,
                         fromYmd: fromYmd, toYmd: toYmd, call: call })
    }
    onCompanyGuidChanged: if (completed) reopen()
    onListingIdChanged: if (completed) reopen()
    onFromYmdChanged: if (completed) reopen()
    onToYmdChanged: if (completed) reopen()
    Component.onCompleted: { completed = true; reopen() }
    Component.onDestruction: viewState.close()

    readonly property color amberFill: AppColors.warningBg
    readonly property color amberInk: AppColors.warningFg
    readonly property color amberBox: AppColors.iconBgAmber
    readonly property bool bigText: 15 * AppTypography.scale > 19

    component Styled: VText {
        property var style: AppTypography.reportBody(AppTypography.context)
        width: parent ? parent.width : implicitWidth
        font: style.font
        color: style.color
        wrapMode: Text.Wrap
    }
    component Gap: Item { property int size: 12; width: 1; height: size }
    component Card: Rectangle {
        default property alias content: inner.data
        width: parent ? parent.width : implicitWidth
        implicitHeight: inner.implicitHeight + 32
        height: implicitHeight
        radius: 16
        color: AppColors.card
        border.width: 1
        border.color: AppColors.border
        Column { id: inner; x: 16; y: 16; width: parent.width - 32; spacing: 0 }
    }
    component Divider: Rectangle { width: parent ? parent.width : 0; height: 1; color: AppColors.border }
    // A label and its value: one row when there is room, else the value under the label.
    component Pair: Item {
        id: pair
        property string label
        property string value
        property bool summary: false
        property var labelStyle: AppTypography.reportBody(AppTypography.context)
        property var valueStyle: AppTypography.reportMetric(AppTypography.context)
        property bool exactValue: true
        property bool chevron: false
        readonly property bool inRow: width >= 290 && !screen.bigText
        width: parent ? parent.width : 0
        implicitHeight: inRow ? Math.max(pairLabel.implicitHeight, valueBox.implicitHeight) : pairLabel.implicitHeight + 4 + valueBox.implicitHeight
        height: implicitHeight
        Styled {
            id: pairLabel
            width: pair.inRow ? pair.width - valueBox.width - 12 : pair.width
            style: pair.labelStyle
            text: pair.label
        }
        Row {
            id: valueBox
            x: pair.inRow || !pair.summary ? pair.width - width : 0
            y: pair.inRow ? 0 : pairLabel.implicitHeight + 4
            spacing: 4
            readonly property real most: pair.inRow ? pair.width / 2 : pair.width
            Styled { visible: !pair.exactValue; width: Math.min(implicitWidth, valueBox.most); style: pair.valueStyle; text: pair.value }
            QbExactAmount { visible: pair.exactValue; width: Math.min(implicitWidth, valueBox.most - (pair.chevron ? 20 : 0)); wrap: true; style: pair.valueStyle; text: pair.value }
            VText { visible: pair.chevron; text: "›"; font.family: "DejaVu Sans"; font.pixelSize: 20 * AppTypography.scale; color: AppColors.muted }
        }
    }

    Rectangle {
        id: bar
        z: 2
        width: parent.width
        height: Math.max(56, title.implicitHeight + 16)
        color: AppColors.card
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.border }
        Item {
            id: back
            objectName: "back"
            x: 4; width: 48; height: 48
            anchors.verticalCenter: parent.verticalCenter
            activeFocusOnTab: true
            VText { anchors.centerIn: parent; text: "‹"; font.family: "DejaVu Sans"; font.pixelSize: 26 * AppTypography.scale; color: AppColors.accent }
            VTapArea { Accessible.name: "Back"; onTapped: Navigator.back() }
            VToolTip { visible: parent.activeFocus; text: "Back" }
        }
        Styled {
            id: title
            objectName: "repeatedTitle"
            x: back.x + back.width + 4
            width: parent.width - x - 16
            anchors.verticalCenter: parent.verticalCenter
            style: AppTypography.reportTitle(AppTypography.context)
            lineHeight: 1.35
            text: viewState.title
            Accessible.name: viewState.wording
        }
    }

    Flickable {
        id: list
        objectName: "repeated-list"
        anchors.fill: parent
        anchors.topMargin: bar.height
        clip: true
        contentHeight: body.implicitHeight + 32
        readonly property real side: Math.max(16, (screen.width - Math.min(screen.width, 760)) / 2 + 16)
        Column {
            id: body
            x: list.side
            y: 16
            width: list.width - 2 * list.side
            // The scope: company, period and "Change".
            Item {
                width: parent.width
                readonly property bool below: screen.bigText
                height: below ? scopeText.implicitHeight + change.height : Math.max(scopeText.implicitHeight, change.height)
                Column {
                    id: scopeText
                    width: parent.below ? parent.width : parent.width - change.width - 12
                    Styled { objectName: "repeatedCompany"; style: AppTypography.reportName(AppTypography.context); text: viewState.companyLine }
                    Styled { objectName: "repeatedPeriod"; text: viewState.periodLine }
                }
                VButton {
                    textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent)
                    horizontalAlignment: Text.AlignHCenter
                    id: change
                    objectName: "repeated-change-period"
                    x: parent.width - width
                    y: parent.below ? scopeText.implicitHeight : 0
                    text: "Change"
                    onTapped: viewState.changePeriod()
                }
            }
            Gap {}
            // The two tabs.
            Rectangle {
                id: tabs
                readonly property bool stacked: width < 300 && screen.bigText
                width: parent.width
                height: stacked ? 96 : 48
                radius: 12
                color: AppColors.border
                Repeater {
                    model: [{ label: "Repeated", on: false }, { label: "Unusual", on: true }]
                    Rectangle {
                        id: tab
                        required property var modelData
                        required property int index
                        objectName: "repeated-tab-" + modelData.label
                        readonly property bool chosen: viewState.unusual === modelData.on
                        x: tabs.stacked ? 2 : 2 + index * (tabs.width - 4) / 2
                        y: tabs.stacked ? 2 + index * 46 : 2
                        width: tabs.stacked ? tabs.width - 4 : (tabs.width - 4) / 2
                        height: 44
                        radius: 10
                        color: chosen ? AppColors.card : AppColors.border
                        VText {
                            anchors.centerIn: parent
                            text: tab.modelData.label
                            font: AppTypography.reportAction(AppTypography.context).font
                            color: tab.chosen ? AppColors.accent : AppColors.reportSupport
                        }
                        VTapArea { Accessible.name: tab.modelData.label; onTapped: viewState.unusual = tab.modelData.on }
                    }
                }
            }
            Gap {}
            BusyIndicator {
                objectName: "repeatedLoading"
                visible: viewState.body === RepeatedPaymentsScreenState.Loading
                running: visible
                anchors.horizontalCenter: parent.horizontalCenter
            }
            Card {
                visible: viewState.body === RepeatedPaymentsScreenState.Failed
                VButton { textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent); horizontalAlignment: Text.AlignHCenter; objectName: "repeated-retry"; width: parent.width; wrap: true; text: "Payments could not load. Retry"; onTapped: viewState.retry() }
            }
            Card {
                objectName: "repeatedMessage"
                visible: viewState.body === RepeatedPaymentsScreenState.Message
                Styled { objectName: "repeatedMessageText"; text: viewState.messageText }
            }
            Column {
                objectName: "repeatedAnswer"
                visible: viewState.body === RepeatedPaymentsScreenState.Answer
                width: parent.width
                Styled { objectName: "repeatedCoverage"; visible: text !== ""; text: viewState.coverageNote }
                Gap { visible: viewState.coverageNote !== "" }
                Card {
                    objectName: "repeatedUnusual"
                    visible: viewState.unusual
                    Styled { style: AppTypography.reportSection(AppTypography.context); text: "Unusual payments" }
                    Gap {}
                    Styled { text: viewState.unusualMessage }
                }
                Column {
                    visible: !viewState.unusual
                    width: parent.width
                    Card {
                        objectName: "repeatedNoCases"
                        visible: viewState.noCases
                        Styled { text: "No same-day repeated-payment pattern found in the assessed entries." }
                    }
                    Repeater {
                        model: viewState.caseCards
                        Column {
                            id: kase
                            required property var record
                            readonly property var modelData: record
                            width: body.width
                            Card {
                                objectName: kase.modelData.key
                                // Why it is flagged, in amber.
                                Rectangle {
                                    width: Math.min(parent.width, reason.implicitWidth + 36)
                                    height: reason.implicitHeight + 10
                                    radius: 8
                                    color: screen.amberFill
                                    VText { id: copyMark; x: 8; anchors.verticalCenter: parent.verticalCenter; text: "⧉"; font.family: "DejaVu Sans"; font.pixelSize: 13 * AppTypography.scale; color: screen.amberInk }
                                    Styled {
                                        id: reason
                                        x: 26
                                        y: 5
                                        width: Math.min(implicitWidth, parent.parent.width - 36)
                                        style: AppTypography.caption(AppTypography.context, screen.amberInk)
                                        text: kase.modelData.reason
                                    }
                                }
                                Gap { size: 10 }
                                Styled { visible: text !== ""; style: AppTypography.caption(AppTypography.context); text: kase.modelData.basis }
                                Pair {
                                    summary: true
                                    exactValue: false
                                    label: kase.modelData.name
                                    labelStyle: AppTypography.reportName(AppTypography.context)
                                    valueStyle: AppTypography.reportMetric(AppTypography.context, undefined, 22)
                                    value: kase.modelData.each
                                }
                                Flow {
                                    width: parent.width
                                    spacing: 4
                                    QbExactAmount { width: implicitWidth; text: kase.modelData.exactEach }
                                    Styled { width: implicitWidth; text: kase.modelData.countLine }
                                }
                                Styled { text: kase.modelData.dateLine }
                                Gap { size: 8 }
                                Divider {}
                                Repeater {
                                    model: kase.modelData.payments
                                    Column {
                                        id: pay
                                        required property var modelData
                                        width: parent.width
                                        Item {
                                            objectName: pay.modelData.key
                                            width: parent.width
                                            height: Math.max(44, payColumn.implicitHeight + 16)
                                            Column {
                                                id: payColumn
                                                y: 8
                                                width: parent.width
                                                spacing: 2
                                                Pair { label: pay.modelData.label; labelStyle: AppTypography.reportName(AppTypography.context); value: pay.modelData.exact; chevron: true }
                                                Repeater {
                                                    model: pay.modelData.accounts
                                                    Styled { required property string modelData; style: AppTypography.caption(AppTypography.context, AppColors.reportSupport); text: modelData }
                                                }
                                                Styled { visible: pay.modelData.bankLine !== ""; text: pay.modelData.bankLine }
                                                Pair { visible: pay.modelData.bankPaid !== ""; label: "Bank paid"; value: pay.modelData.bankPaid }
                                            }
                                            VTapArea { Accessible.name: pay.modelData.label; onTapped: viewState.openVoucher(pay.modelData.guid) }
                                        }
                                        Divider {}
                                    }
                                }
                                Gap { size: 8 }
                                Pair { objectName: "repeatedTotal"; label: kase.modelData.totalLabel; value: kase.modelData.total }
                                Gap { size: 8; visible: kase.modelData.receipts.length > 0 }
                                Rectangle {
                                    objectName: "repeatedReceiptsBox"
                                    visible: kase.modelData.receipts.length > 0
                                    width: parent.width
                                    height: boxColumn.implicitHeight + 20
                                    radius: 8
                                    color: screen.amberBox
                                    Column {
                                        id: boxColumn
                                        x: 10; y: 10
                                        width: parent.width - 20
                                        spacing: 4
                                        Repeater {
                                            model: kase.modelData.receipts
                                            Styled { required property var modelData; text: modelData.line }
                                        }
                                        Styled { style: AppTypography.reportBody(AppTypography.context, screen.amberInk); text: kase.modelData.receiptNote }
                                    }
                                }
                                Repeater {
                                    model: kase.modelData.receipts
                                    VButton {
                                        textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent)
                                        horizontalAlignment: Text.AlignHCenter
                                        required property var modelData
                                        objectName: modelData.key
                                        text: modelData.open + "  ›"
                                        onTapped: viewState.openVoucher(modelData.guid)
                                    }
                                }
                            }
                            Gap { size: 6 }
                            Styled { style: AppTypography.caption(AppTypography.context, AppColors.reportSupport); text: kase.modelData.review }
                            Gap { size: 16 }
                        }
                    }
                    VButton {
                        role: VButton.Footer
                        font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
                        color: AppColors.accent
                        objectName: "repeated-load-more"
                        visible: viewState.moreCases
                        width: parent.width
                        text: "Load more cases"
                        onTapped: { viewState.showMoreCases() }
                    }
                    VButton {
                        textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent)
                        horizontalAlignment: Text.AlignHCenter
                        objectName: "repeated-information"
                        text: "Why this is flagged  ⓘ"
                        onTapped: viewState.info()
                    }
                }
            }
        }
    }

    Rectangle {
        objectName: "repeated-snack"
        visible: viewState.snack !== ""
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 32, snackText.implicitWidth + 32)
        height: snackText.implicitHeight + 24
        radius: 8
        color: AppColors.ink
        VText { id: snackText; x: 16; y: 12; width: parent.width - 32; wrapMode: Text.Wrap; color: AppColors.card; font.pixelSize: 14 * AppTypography.scale; text: viewState.snack }
    }

    Popup {
        id: sheet
        objectName: "repeatedInfo"
        parent: screen
        modal: true
        visible: viewState.infoOpen
        onClosed: viewState.closeInfo()
        width: screen.width
        height: Math.min(screen.height, sheetColumn.implicitHeight + 32)
        y: screen.height - height
        padding: 16
        background: Rectangle { radius: 16; color: AppColors.card; border.color: AppColors.border }
        Overlay.modal: Rectangle { color: AppColors.scrim }
        Flickable {
            anchors.fill: parent
            contentHeight: sheetColumn.implicitHeight
            clip: true
            Column {
                id: sheetColumn
                width: sheet.availableWidth
                InfoSheetHeader {
                    width: parent.width
                    title: Styled { style: AppTypography.reportTitle(AppTypography.context); text: "Why this is flagged" }
                }
                Gap { size: 12 }
                Repeater {
                    model: viewState.infoParagraphs
                    Column {
                        required property string modelData
                        width: sheetColumn.width
                        Styled { style: AppTypography.caption(AppTypography.context, AppColors.reportSupport); text: parent.modelData }
                        Gap { size: 12 }
                    }
                }
                VButton { textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent); horizontalAlignment: Text.AlignHCenter; objectName: "repeatedInfoClose"; text: "Close"; onTapped: viewState.closeInfo() }
            }
        }
    }
}
