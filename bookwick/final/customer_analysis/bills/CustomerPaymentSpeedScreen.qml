pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.CustomerKit
import Velmora.Final.CustomerBills
import Velmora.Final.Shared

// How quickly one customer pays: the summary (the payment speed card) or the change view (a group's paid
// bills), with the closing and overdue card and the information sheets.
//   companyGuid, companyName, fromDate / fromYmd, toDate / toYmd, ledgerGuid, customerName / customer,
//   rpc / call / api, changeView, sampleSize, initialGroup / view.
Rectangle {
    id: screen
    objectName: "customerPaymentSpeedScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string fromDate
    property string fromYmd
    property string toDate
    property string toYmd
    property string ledgerGuid
    property string customerName
    property string customer
    property var rpc
    property var call
    property var api
    property bool changeView: false
    property var sampleSize
    property string initialGroup
    property string view
    readonly property var ctx: AppTypography.context
    readonly property real bodyWidth: Math.min(screen.width, 720) - 32
    readonly property real bodyX: (screen.width - bodyWidth) / 2
    // Money figures and the identity buttons stack on a narrow phone at large text.
    readonly property bool stacked: screen.width <= 360 && AppTypography.scale >= 1.3
    readonly property int phase: viewState.phase
    color: AppColors.page

    CustomerPaymentSpeedState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: {
        viewState.open({ companyGuid: companyGuid, companyName: companyName, fromDate: fromDate, fromYmd: fromYmd,
                         toDate: toDate, toYmd: toYmd, ledgerGuid: ledgerGuid, customerName: customerName,
                         customer: customer, rpc: rpc, call: call, api: api, changeView: changeView,
                         sampleSize: sampleSize === undefined ? null : sampleSize, initialGroup: initialGroup, view: view })
        if (viewState.phase === CustomerPaymentSpeedState.NoCustomer) Later.call(viewState.startPicking)
    }
    Component.onDestruction: viewState.close()

    ListModel {
        id: barActions
        ListElement { name: "payment-speed-information"; label: "How we judge the change"; kind: "info" }
    }

    component Caption: VText {
        width: parent ? parent.width : implicitWidth
        wrapMode: Text.Wrap
        font: AppTypography.caption(screen.ctx).font
        color: AppTypography.caption(screen.ctx).color
    }
    component Body: VText {
        width: parent ? parent.width : implicitWidth
        wrapMode: Text.Wrap
        font: AppTypography.reportBody(screen.ctx).font
        color: AppColors.ink
    }
    component LinkRow: Item {
        id: link
        property string label
        property bool strong: false
        signal tapped()
        width: parent ? parent.width : 0
        implicitHeight: Math.max(44, linkText.implicitHeight + 24)
        VText { id: linkText; width: parent.width - 24; anchors.verticalCenter: parent.verticalCenter; text: link.label
                wrapMode: Text.Wrap
                font: link.strong ? AppTypography.labelStrong(screen.ctx).font : AppTypography.reportAction(screen.ctx).font
                color: link.strong ? AppColors.ink : AppColors.accent }
        QbGlyph { kind: "open"; x: parent.width - 16; anchors.verticalCenter: parent.verticalCenter; width: 14; height: 14
                  color: AppColors.accent }
        VTapArea { Accessible.name: link.label; onTapped: link.tapped() }
    }
    // A label with the compact figure over the exact one, beside it or under it when stacked.
    component Figure: Item {
        id: fig
        property string label
        property string compact
        property string exact
        property string compactName
        property string exactName
        width: parent ? parent.width : 0
        implicitHeight: screen.stacked ? figLabel.implicitHeight + figMoney.implicitHeight
                                       : Math.max(figLabel.implicitHeight, figMoney.implicitHeight)
        VText { id: figLabel; width: screen.stacked ? parent.width : parent.width - figMoney.width - 12; text: fig.label
                wrapMode: Text.Wrap; font: AppTypography.rowName(screen.ctx).font; color: AppColors.ink }
        Column {
            id: figMoney
            x: screen.stacked ? 0 : parent.width - width
            y: screen.stacked ? figLabel.implicitHeight : 0
            VText { objectName: fig.compactName; anchors.right: screen.stacked ? undefined : parent.right; text: fig.compact
                    font: AppTypography.reportHero(screen.ctx, 27).font; color: AppColors.ink }
            VText { objectName: fig.exactName; anchors.right: screen.stacked ? undefined : parent.right; text: fig.exact
                    font: AppTypography.caption(screen.ctx).font; color: AppTypography.caption(screen.ctx).color }
        }
    }

    ReportPage {
        id: frame
        anchors.fill: parent
        barItem: PageBar {
            look: QbLooks.bar
            title: viewState.title
            titleName: "paymentSpeedTitle"
            titleLines: 2
            actions: viewState.phase === CustomerPaymentSpeedState.Available
                     || viewState.phase === CustomerPaymentSpeedState.Unavailable ? barActions : null
            onTriggered: viewState.openInformation()
        }
        reportState: viewState
        statesOverBar: true
        defaultFailed: false
        loadingShown: viewState.phase === CustomerPaymentSpeedState.Loading
        failedShown: viewState.phase === CustomerPaymentSpeedState.Failed
        emptyShown: viewState.phase === CustomerPaymentSpeedState.NoCustomer
        loadedShown: viewState.phase === CustomerPaymentSpeedState.Available
                     || viewState.phase === CustomerPaymentSpeedState.Unavailable
        emptyContent: VButton {
            role: VButton.Secondary; look: FinalLooks.boxAction
            objectName: "payment-speed-choose-customer"
            anchors.centerIn: parent
            text: "Choose customer"
            onTapped: viewState.chooseCustomer()
        }
        loadingContent: Column {
            anchors.centerIn: parent
            spacing: 18
            BusyIndicator { running: parent.visible; anchors.horizontalCenter: parent.horizontalCenter }
            Body { width: screen.bodyWidth; horizontalAlignment: Text.AlignHCenter; text: "Reading bills and payments…" }
        }
        failedContent: Column {
            objectName: "payment-speed-failed"
            anchors.centerIn: parent
            spacing: 12
            Body { width: screen.bodyWidth; horizontalAlignment: Text.AlignHCenter; text: "Payment speed could not be read." }
            RetryAction {
                objectName: "payment-speed-retry"
                anchors.horizontalCenter: parent.horizontalCenter
                look: FinalLooks.retryBox
                onRetried: viewState.retry()
            }
        }

        Flickable {
            objectName: "payment-speed-report"
            anchors.fill: parent
            contentHeight: column.implicitHeight + 32
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: column
                x: screen.bodyX
                y: 16
                width: screen.bodyWidth
                // The identity block.
                Caption { text: viewState.companyName }
                Item {
                    objectName: "payment-speed-customer"
                    width: parent.width
                    height: Math.max(44, customerText.implicitHeight)
                    VText { id: customerText; width: parent.width - 28; anchors.verticalCenter: parent.verticalCenter
                            text: viewState.customerName; wrapMode: Text.Wrap
                            font: AppTypography.reportName(screen.ctx).font; color: AppColors.ink }
                    QbGlyph { kind: "open"; x: parent.width - 16; anchors.verticalCenter: parent.verticalCenter; width: 14; height: 14
                              color: AppColors.muted; rotation: 90 }
                    VTapArea { Accessible.name: "Choose customer: " + viewState.customerName; onTapped: viewState.chooseCustomer() }
                }
                Item { width: 1; height: 12 }
                Rectangle {
                    width: parent.width
                    height: identityColumn.implicitHeight + 24
                    radius: 16
                    color: AppColors.card
                    border.color: AppColors.border
                    Column {
                        id: identityColumn
                        x: 12
                        y: 12
                        width: parent.width - 24
                        spacing: 8
                        Body { objectName: "payment-speed-as-on-note"; text: viewState.identity.asOnNote || "" }
                        Flow {
                            width: parent.width
                            spacing: 12
                            VButton { objectName: "payment-speed-date"; width: screen.stacked ? parent.width : implicitWidth
                                      role: VButton.Secondary; look: FinalLooks.boxAction
                                      text: viewState.identity.dateText || ""; onTapped: viewState.chooseDate() }
                            VButton { objectName: "payment-speed-sample"; width: screen.stacked ? parent.width : implicitWidth
                                      role: VButton.Secondary; look: FinalLooks.boxAction
                                      text: viewState.identity.sampleText || ""; active: viewState.identity.sampleEnabled === true
                                      onTapped: sample.openWith(viewState.sampleSheet) }
                        }
                    }
                }
                Item { width: 1; height: 18 }
                // Not available: the reason.
                Body { objectName: "payment-speed-reason"; visible: viewState.phase === CustomerPaymentSpeedState.Unavailable
                       horizontalAlignment: Text.AlignHCenter; text: viewState.reasonText; color: AppColors.muted }
                // The summary view: the card and the way to the history.
                Column {
                    visible: viewState.phase === CustomerPaymentSpeedState.Available && !viewState.changeView
                    width: parent.width
                    CustomerPaymentSpeedConcern {
                        width: parent.width
                        answer: viewState.answer
                        onInformationClicked: viewState.openConcernInformation()
                    }
                    LinkRow { objectName: "payment-speed-support"; label: "See payment history"; onTapped: viewState.openPaymentHistory() }
                }
                // The change view: the chips, the chosen group's median, range and bills.
                Column {
                    visible: viewState.phase === CustomerPaymentSpeedState.Available && viewState.changeView
                    width: parent.width
                    spacing: 8
                    Flow {
                        width: parent.width
                        spacing: 12
                        QbChip { objectName: "payment-speed-earlier"; label: viewState.group.earlierChip || ""
                                 selected: viewState.group.earlierSelected === true
                                 tappable: true; onTapped: viewState.chooseGroup("earlier") }
                        QbChip { objectName: "payment-speed-recent"; label: viewState.group.recentChip || ""
                                 selected: viewState.group.earlierSelected !== true
                                 tappable: true; onTapped: viewState.chooseGroup("recent") }
                    }
                    Item {
                        width: parent.width
                        height: Math.max(typicalLabel.implicitHeight, typicalFigure.implicitHeight)
                        Body { id: typicalLabel; width: parent.width - typicalFigure.width - 12; text: "Typical payment time"
                               anchors.verticalCenter: parent.verticalCenter }
                        VText { id: typicalFigure; objectName: "payment-speed-typical"; x: parent.width - width
                                text: viewState.group.typical || ""; font: AppTypography.reportMetric(screen.ctx).font
                                color: AppColors.ink }
                    }
                    VText { objectName: "payment-speed-range"; width: parent.width; wrapMode: Text.Wrap
                            text: "Payments completed\n" + (viewState.group.range || "")
                            font: AppTypography.reportChart(screen.ctx).font; color: AppColors.reportSupport }
                    Item { width: 1; height: 10 }
                    Body { text: "Open a bill to see its journey." }
                    Repeater {
                        model: viewState.bills
                        delegate: Item {
                            id: tile
                            required property var model
                            objectName: "payment-speed-bill-" + model.key
                            width: column.width
                            height: tileColumn.implicitHeight + 36 + 1
                            Column {
                                id: tileColumn
                                y: 18
                                width: parent.width
                                spacing: 4
                                Item {
                                    width: parent.width
                                    height: Math.max(tileLabel.implicitHeight, tileDays.implicitHeight)
                                    VText { id: tileLabel; width: parent.width - tileDays.width - 12; text: tile.model.label
                                            wrapMode: Text.Wrap; font: AppTypography.rowName(screen.ctx).font; color: AppColors.ink }
                                    VText { id: tileDays; x: parent.width - width; text: tile.model.days
                                            font: AppTypography.reportMetric(screen.ctx).font; color: AppColors.ink }
                                }
                                Item {
                                    width: parent.width
                                    height: Math.max(tileDate.implicitHeight, tileAmount.implicitHeight)
                                    Body { id: tileDate; width: parent.width - tileAmount.width - 12; text: tile.model.dateText }
                                    QbExactAmount { id: tileAmount; width: Math.min(implicitWidth, parent.width / 2)
                                                    x: parent.width - width; align: Text.AlignRight; wrap: true
                                                    text: tile.model.amount }
                                }
                                VText { text: "Bill Journey →"; font: AppTypography.reportAction(screen.ctx).font; color: AppColors.accent }
                            }
                            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.border }
                            VTapArea { Accessible.name: tile.model.label; onTapped: viewState.openBill(tile.model.key) }
                        }
                    }
                    VText { width: parent.width; wrapMode: Text.Wrap; text: "Bill days allow for part-payments by amount."
                            font: AppTypography.reportChart(screen.ctx).font; color: AppColors.reportSupport }
                }
                Item { width: 1; height: 18 }
                // The closing and overdue card.
                Rectangle {
                    objectName: "payment-speed-overdue-card"
                    visible: viewState.overdueShown
                    width: parent.width
                    height: visible ? cardColumn.implicitHeight + 32 : 0
                    radius: 16
                    color: AppColors.card
                    border.color: AppColors.border
                    Column {
                        id: cardColumn
                        x: 16
                        y: 16
                        width: parent.width - 32
                        spacing: 6
                        Item {
                            objectName: "payment-speed-closing-support"
                            width: parent.width
                            height: closingColumn.implicitHeight
                            Column {
                                id: closingColumn
                                width: parent.width
                                spacing: 4
                                Figure { label: viewState.overdue.closingLabel || ""; compact: viewState.overdue.closingCompact || ""
                                         exact: viewState.overdue.closingExact || ""; compactName: "payment-speed-closing-compact"
                                         exactName: "payment-speed-closing-exact" }
                                Caption { objectName: "payment-speed-closing-caption"; text: viewState.overdue.closingCaption || "" }
                            }
                            VTapArea { enabled: viewState.scopeShown; Accessible.name: viewState.overdue.closingLabel || ""
                                       onTapped: viewState.openBalanceBills("open") }
                        }
                        LinkRow { objectName: "payment-speed-open-bills"; visible: viewState.scopeShown; label: "Open bills"
                                  onTapped: viewState.openBalanceBills("open") }
                        Caption { visible: viewState.scopeShown
                                  text: "If no open bills are listed, Bill Payment Status shows another available group." }
                        Rectangle { width: parent.width; height: 1; color: AppColors.border }
                        Item {
                            objectName: "payment-speed-overdue-amount"
                            width: parent.width
                            height: overdueColumn.implicitHeight
                            Column {
                                id: overdueColumn
                                width: parent.width
                                spacing: 4
                                Figure { label: "Overdue at this date"; compact: viewState.overdue.overdueCompact || ""
                                         exact: viewState.overdue.overdueExact || ""; compactName: "payment-speed-overdue-compact"
                                         exactName: "payment-speed-overdue-exact" }
                                Caption { objectName: "payment-speed-overdue-caption"; text: viewState.overdue.overdueCaption || "" }
                                Caption { visible: text !== ""; text: viewState.overdue.overdueBasis || "" }
                                Caption { visible: text !== ""; text: viewState.overdue.overdueRule || "" }
                            }
                            VTapArea { enabled: viewState.scopeShown; Accessible.name: "Overdue at this date"
                                       onTapped: viewState.openOverdueBills() }
                        }
                        Item {
                            objectName: "payment-speed-overdue-information"
                            width: parent.width
                            height: Math.max(44, ruleText.implicitHeight + 16)
                            QbGlyph { id: ruleGlyph; kind: "info"; anchors.verticalCenter: parent.verticalCenter; width: 18; height: 18
                                      color: AppColors.accent }
                            VText { id: ruleText; x: 26; width: parent.width - 26; anchors.verticalCenter: parent.verticalCenter
                                    text: "How overdue is decided"; wrapMode: Text.Wrap
                                    font: AppTypography.reportAction(screen.ctx).font; color: AppColors.accent }
                            VTapArea { Accessible.name: "How overdue is decided"; onTapped: viewState.openOverdueInformation() }
                        }
                        Caption { visible: text !== ""; text: viewState.overdue.partial || "" }
                        Caption { objectName: "payment-speed-unassessed-exact"; visible: text !== ""; text: viewState.overdue.unassessed || "" }
                        LinkRow { objectName: "payment-speed-overdue-support"; visible: viewState.scopeShown; strong: true
                                  label: viewState.overdue.supportTitle || ""; onTapped: viewState.openOverdueBills() }
                        Rectangle { visible: viewState.scopeShown; width: parent.width; height: 1; color: AppColors.border }
                        Flow {
                            visible: viewState.scopeShown
                            width: parent.width
                            spacing: 12
                            VButton { objectName: "payment-speed-open-ledger"; text: "Open ledger"; onTapped: viewState.openLedger()
                                      role: VButton.Secondary; look: FinalLooks.boxAction }
                            VButton { objectName: "payment-speed-individual-bills"; text: "Individual bills"
                                      role: VButton.Secondary; look: FinalLooks.boxAction
                                      onTapped: viewState.openBalanceBills("all") }
                        }
                    }
                }
                Item { width: 1; height: 12 }
                LinkRow { objectName: "payment-speed-rule"; visible: viewState.phase === CustomerPaymentSpeedState.Available
                          label: "How we judge the change"; onTapped: viewState.openInformation() }
            }
        }
    }

    // The "Bills to compare" sheet: a whole number from the answer's minimum to its maximum.
    BottomSheet {
        id: sample
        objectName: "payment-speed-sample-sheet"
        property int minimum: 3
        property int maximum: 3
        property int value: 3
        property bool moves: false
        function openWith(sheet) {
            if (!sheet.shown) return
            minimum = sheet.min; maximum = sheet.max; value = sheet.value; moves = sheet.sliderEnabled
            open()
        }
        sheetColor: AppColors.card
        edgeColor: AppColors.border
        dragHandle: true
        contentItem: Column {
            spacing: 12
            padding: 16
            VText { width: screen.bodyWidth; text: "Bills to compare"; wrapMode: Text.Wrap
                    font: AppTypography.title(screen.ctx).font; color: AppColors.ink }
            VText { objectName: "payment-speed-sample-value"; width: screen.bodyWidth; wrapMode: Text.Wrap
                    text: sample.value + " latest bills  ·  " + sample.value + " earlier bills"
                    font: AppTypography.labelStrong(screen.ctx).font; color: AppColors.ink }
            Caption { width: screen.bodyWidth; text: "Minimum 3 bills per group, so the median is not based on only one or two bills." }
            Slider {
                objectName: "payment-speed-sample-slider"
                width: screen.bodyWidth
                from: sample.minimum
                to: sample.maximum
                stepSize: 1
                snapMode: Slider.SnapAlways
                value: sample.value
                enabled: sample.moves
                onMoved: sample.value = Math.round(value)
                Accessible.name: "Bills to compare: " + sample.value
            }
            VButton { objectName: "payment-speed-apply-sample"; width: screen.bodyWidth; text: "Apply"
                      onTapped: { sample.close(); viewState.applySample(sample.value) }
                      role: VButton.Primary; look: FinalLooks.mainAction }
        }
    }
}
