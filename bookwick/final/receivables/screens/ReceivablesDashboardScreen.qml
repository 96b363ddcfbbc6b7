pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Receivables

// The receivables home for one company: the date card, then the hero with its workings and the age of
// bills, the party ageing cards, the chase list's card and the customers card (or the balances list in
// their place), and below them the embedded ageing card, the doors and the as-on line. The state reads,
// checks and words everything; this view lays it out and hands taps back.
//   companyGuid, companyName, fromDate (fromYmd), asOn (asOnYmd / toYmd).
Rectangle {
    id: screen
    objectName: "receivablesDashboardScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string fromDate
    property string fromYmd
    property string asOn
    property string asOnYmd
    property string toYmd
    readonly property real bodyWidth: Math.min(screen.width, 760) - 32
    readonly property bool large: ReceivablesHomeKit.largeText(AppTypography.scale)
    readonly property real hug: screen.width * 0.45
    // The system back closes the open balances list and keeps the page.
    function takeBack() { return viewState.takeBack() }
    color: AppColors.page

    ReceivablesDashboardState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    function inputs() {
        return { companyGuid: companyGuid, companyName: companyName, fromDate: fromDate || fromYmd,
                 asOn: asOn || asOnYmd || toYmd }
    }
    property bool _opened: false
    Component.onCompleted: { viewState.open(inputs()); _opened = true }
    Component.onDestruction: viewState.close()
    function _argumentsChanged() { if (_opened) Later.call(function() { viewState.open(inputs()) }) }
    onCompanyGuidChanged: _argumentsChanged()
    onFromDateChanged: _argumentsChanged()
    onAsOnChanged: _argumentsChanged()
    Connections { target: viewState; function onScrollToTop() { list.contentY = 0 } }

    component BalanceRow: Item {
        id: balanceRow
        property string name
        property string amount
        property string side
        property real fraction
        property bool credit
        signal tapped()
        height: screen.rowHeight
        Column {
            y: 8
            width: parent.width
            spacing: 4
            StyledText { width: parent.width; role: "reportName"; elide: Text.ElideRight; text: balanceRow.name }
            Item {
                width: parent.width
                height: amountRow.height
                Row {
                    id: amountRow
                    spacing: 6
                    QbExactAmount { width: implicitWidth; prominent: true; text: balanceRow.amount }
                    StyledText { role: "chartMeta"; anchors.bottom: parent.bottom; text: balanceRow.side }
                }
                StyledText { anchors.right: parent.right; role: "reportAction"; tint: AppColors.muted; text: "›" }
            }
            Rectangle {
                width: parent.width; height: 5; radius: 2
                color: AppColors.track
                Accessible.ignored: true
                Rectangle {
                    width: parent.width * balanceRow.fraction; height: parent.height; radius: 2
                    color: balanceRow.credit ? Qt.tint(AppColors.border, AppColors.creditShade) : AppColors.positiveGreen
                }
            }
        }
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.border }
        VTapArea { anchors.fill: parent; Accessible.name: balanceRow.name + " " + balanceRow.amount + " " + balanceRow.side; onTapped: balanceRow.tapped() }
    }
    // One balances row's height, measured once per text scale.
    Item {
        id: measure
        visible: false
        width: 300
        StyledText { id: m1; role: "reportName"; text: "Mg" }
        QbExactAmount { id: m2; prominent: true; text: "₹1,00,000.00" }
    }
    readonly property real rowHeight: m1.implicitHeight + m2.implicitHeight + 5 + 8 + 8 + 9
    readonly property bool balancesOpen: viewState.balancesOpen
    component Card: StockDetailCard { radius: 14 }
    component Line: StyledText { width: parent ? parent.width : 0; role: "reportBody"; wrapMode: Text.Wrap }

    Rectangle {
        id: bar
        z: 2
        width: screen.width
        height: Math.max(56 * AppTypography.scale, titleText.implicitHeight + 16)
        color: AppColors.page
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.border }
        Item {
            id: back
            objectName: "backButton"
            visible: Navigator.depth > 1 || viewState.balancesOpen
            x: 8
            width: visible ? 44 : 0
            height: 44
            anchors.verticalCenter: parent.verticalCenter
            StyledText { anchors.centerIn: parent; role: "reportAction"; tint: AppColors.accent; size: 24; text: "‹" }
            VTapArea { Accessible.name: "Back"; onTapped: if (!viewState.takeBack()) Navigator.back(); HoverHandler { id: backHover } }
            VToolTip { text: "Back"; visible: backHover.hovered; delay: 500 }
        }
        StyledText {
            id: titleText
            x: back.x + back.width + 8
            width: Math.max(0, info.x - x - 8)
            anchors.verticalCenter: parent.verticalCenter
            role: "reportTitle"
            text: "Receivables"
        }
        Item {
            id: info
            objectName: "dashboard-info"
            x: screen.width - width - 8
            width: 44; height: 44
            anchors.verticalCenter: parent.verticalCenter
            enabled: viewState.infoEnabled
            opacity: enabled ? 1 : 0.4
            QbGlyph { kind: "info"; color: AppColors.accent; width: 20; height: 20; anchors.centerIn: parent }
            VTapArea { anchors.fill: parent; enabled: parent.enabled; Accessible.name: "About receivables"; onTapped: viewState.info(); HoverHandler { id: infoHover } }
            VToolTip { text: "About receivables"; visible: infoHover.hovered; delay: 500 }
        }
    }

    Flickable {
        id: list
        objectName: "receivables-dashboard-scroll"
        anchors.fill: parent
        anchors.topMargin: bar.height
        contentHeight: column.height + 16 + 24
        boundsBehavior: Flickable.DragOverBounds
        clip: true
        onDragEnded: if (contentY < -72 && !viewState.busy) viewState.refresh()
        ScrollBar.vertical: ScrollBar {}
        BusyIndicator {
            objectName: "receivables-dashboard-pulling"
            visible: list.contentY < -24
            running: visible
            width: 32; height: 32
            x: (list.width - width) / 2
            y: -44
        }
        Column {
            id: column
            width: screen.bodyWidth
            x: (screen.width - width) / 2
            y: 16
            spacing: 12

            // The date card.
            Rectangle {
                objectName: "receivables-dashboard-date"
                width: parent.width
                height: dateColumn.height + 20
                radius: 12
                color: AppColors.card
                border.color: AppColors.border
                QbGlyph { id: dateGlyph; kind: "calendar"; color: AppColors.accent; width: 20; height: 20; x: 12; anchors.verticalCenter: parent.verticalCenter }
                Column {
                    id: dateColumn
                    x: 44; y: 10
                    width: parent.width - 44 - 36
                    StyledText { role: "chartMeta"; text: "As on" }
                    StyledText { width: parent.width; role: "reportName"; weight: Font.Bold; wrapMode: Text.Wrap; text: viewState.asOnText }
                }
                StyledText { anchors.right: parent.right; anchors.rightMargin: 14; anchors.verticalCenter: parent.verticalCenter; role: "reportBody"; text: "▾" }
                VTapArea { anchors.fill: parent; Accessible.name: "As on " + viewState.asOnText; onTapped: viewState.chooseDates() }
            }

            BusyIndicator {
                objectName: "dashboard-loading"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: viewState.busy
                running: visible
            }

            Card {
                objectName: "dashboard-failed"
                visible: !viewState.busy && viewState.failed
                Line { text: "Receivable balances could not be read." }
                RetryAction {
                    objectName: "dashboard-retry"
                    // The page's link button: the style's flat button in bold accent, 4 around the text, at least 80 by 24.
                    font: Qt.font({ family: Application.font.family, pointSize: Application.font.pointSize, bold: true })
                    color: AppColors.accent
                    padding: 4
                    minHeight: 0
                    width: Math.max(80, implicitWidth)
                    height: Math.max(24, implicitHeight - 8)
                    radius: 2
                    onRetried: viewState.tryAgain()
                }
            }

            // The balances list in the page's place.
            Card {
                id: balancesCard
                objectName: "dashboard-balances"
                visible: !viewState.busy && !viewState.failed && viewState.balancesOpen
                StyledText { objectName: "dashboard-list-title"; width: parent.width; role: "reportTitle"; wrapMode: Text.Wrap; text: viewState.listTitle }
                QbExactAmount { objectName: "dashboard-list-total"; visible: viewState.listTotal !== ""; prominent: true; text: viewState.listTotal }
                Line { visible: viewState.listReconciled; role: "chartMeta"; text: "Sundry Debtors · includes own branches" }
                Line { role: "chartMeta"; text: viewState.listAsOn }
                TextField {
                    id: searchField
                    objectName: "dashboard-search"
                    width: parent.width
                    placeholderText: "Search debtor ledgers"
                    inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                    // The page's body text at the text scale, not the platform's small default.
                    font: AppTypography.reportBody(AppTypography.context).font
                    leftPadding: 32
                    text: viewState.search
                    onTextEdited: viewState.search = text
                    QbGlyph { kind: "search"; color: AppColors.muted; width: 16; height: 16; x: 10; anchors.verticalCenter: parent.verticalCenter }
                }
                Line { objectName: "dashboard-list-empty"; visible: viewState.listEmpty !== ""; text: viewState.listEmpty }
                // Only the rows in view are made: the list may hold every debtor.
                Item {
                    id: rowsBox
                    objectName: "dashboard-balance-rows"
                    width: parent.width
                    height: viewState.balances.count * screen.rowHeight
                    // Where the rows start in the page's list; read again when the card or the rows above them move.
                    readonly property real rowsTop: (balancesCard.y, balancesCard.height, rowsBox.y, screen.balancesOpen) ? rowsBox.mapToItem(column, 0, 0).y : rowsBox.mapToItem(column, 0, 0).y
                    ListView {
                        id: rowsView
                        interactive: false
                        width: parent.width
                        height: Math.min(rowsBox.height, list.height)
                        y: Math.max(0, Math.min(rowsBox.height - height, list.contentY - rowsBox.rowsTop - column.y))
                        contentY: y
                        model: viewState.balances
                        delegate: BalanceRow {
                            required property int index
                            required property var model
                            objectName: "dashboard-customer-" + model.ledgerGuid
                            width: rowsView.width
                            name: model.name; amount: model.amount; side: model.side; fraction: model.fraction; credit: model.credit
                            onTapped: viewState.openBalanceLine(index)
                        }
                    }
                }
                VButton { look: QbLooks.link; objectName: "dashboard-more"; visible: viewState.moreShown; text: "Load more"; onTapped: viewState.loadMore() }
            }

            // The hero, the partial note, the party cards, the chase card and the customers card.
            Column {
                id: home
                visible: !viewState.busy && !viewState.failed && !viewState.balancesOpen
                width: parent.width
                spacing: 12
                Card {
                    objectName: "dashboard-hero"
                    Item {
                        width: parent.width
                        height: Math.max(companyLine.implicitHeight, 32)
                        StyledText { id: companyLine; width: parent.width - 40; anchors.verticalCenter: parent.verticalCenter; role: "reportName"; wrapMode: Text.Wrap; text: viewState.companyName }
                        Item {
                            objectName: "dashboard-how"
                            anchors.right: parent.right
                            width: 32; height: 32
                            QbGlyph { kind: "info"; color: AppColors.accent; width: 16; height: 16; anchors.centerIn: parent }
                            VTapArea { anchors.fill: parent; Accessible.name: "How receivables are calculated"; onTapped: viewState.info(); HoverHandler { id: howHover } }
                            VToolTip { text: "How receivables are calculated"; visible: howHover.hovered; delay: 500 }
                        }
                    }
                    StyledText { objectName: "dashboard-net-label"; role: "reportBody"; weight: Font.Bold; tint: viewState.heroColour; text: viewState.heroLabel }
                    StyledText {
                        objectName: "dashboard-net"
                        width: parent.width
                        role: "reportHero"
                        size: ReceivablesHomeKit.heroSize(screen.width, AppTypography.scale)
                        wrapMode: Text.Wrap
                        text: viewState.heroFigure
                    }
                    QbExactAmount { objectName: "dashboard-net-exact"; wrap: true; text: viewState.heroExact }
                    Line { role: "chartMeta"; text: "Sundry Debtors · including GST · includes own branches" }
                    Rectangle {
                        width: parent.width
                        height: workings.height + 16
                        radius: 10
                        color: AppColors.fill
                        Column {
                            id: workings
                            x: 12; y: 8
                            width: parent.width - 24
                            Repeater {
                                model: [
                                    { key: "dashboard-debits", sign: "", colour: AppColors.positiveInk, label: "To receive · Dr", amount: viewState.owedText, tap: 1, total: false },
                                    { key: "dashboard-credits", sign: "−", colour: AppColors.negativeInk, label: "Less: credits / advances · Cr", amount: viewState.creditText, tap: 2, total: false },
                                    { key: "dashboard-net-line", sign: "=", colour: AppColors.positiveInk, label: "Debit less credit", amount: viewState.netText, tap: 0, total: true }
                                ]
                                Item {
                                    id: itemDelegate
                                    required property var modelData
                                    objectName: modelData.key
                                    width: workings.width
                                    height: Math.max(label.implicitHeight, amount.height) + 14
                                    Rectangle { visible: itemDelegate.modelData.total; width: parent.width; height: 1; color: AppColors.border }
                                    StyledText { id: sign; width: 16; y: 7; role: "reportBody"; weight: Font.Bold; tint: itemDelegate.modelData.colour; text: itemDelegate.modelData.sign }
                                    StyledText {
                                        id: label
                                        x: 18; y: 7
                                        width: parent.width - x - amount.width - (itemDelegate.modelData.tap ? 20 : 4)
                                        role: "reportBody"
                                        tint: itemDelegate.modelData.total ? undefined : AppColors.muted
                                        weight: itemDelegate.modelData.total ? Font.Bold : Font.Normal
                                        wrapMode: Text.Wrap
                                        text: itemDelegate.modelData.label
                                    }
                                    QbExactAmount {
                                        id: amount
                                        y: 7
                                        x: parent.width - width - (itemDelegate.modelData.tap ? 16 : 0)
                                        width: Math.min(implicitWidth, screen.hug)
                                        align: Text.AlignRight
                                        wrap: true
                                        prominent: itemDelegate.modelData.total
                                        text: itemDelegate.modelData.amount
                                    }
                                    StyledText { visible: itemDelegate.modelData.tap > 0; anchors.right: parent.right; y: 7; role: "reportBody"; tint: AppColors.muted; text: "›" }
                                    VTapArea {
                                        anchors.fill: parent
                                        enabled: itemDelegate.modelData.tap > 0
                                        Accessible.name: itemDelegate.modelData.label + " " + itemDelegate.modelData.amount
                                        onTapped: itemDelegate.modelData.tap === 1 ? viewState.showBalances(false, false, true) : viewState.showBalances(true, false, true)
                                    }
                                }
                            }
                        }
                    }
                    BillAgeSummary {
                        objectName: "dashboard-bill-ages"
                        ages: viewState.billAges
                        onOpenBand: (band) => viewState.openBillAgeBand(band)
                        onRetry: viewState.retryBillAges()
                        onExplain: viewState.billAgeInfo()
                    }
                }
                Card {
                    objectName: "dashboard-partial"
                    visible: viewState.partial
                    Line { text: "Some reports could not finish loading." }
                    RetryAction {
                        objectName: "dashboard-partial-retry"
                        // The page's link button: the style's flat button in bold accent, 4 around the text, at least 80 by 24.
                        font: Qt.font({ family: Application.font.family, pointSize: Application.font.pointSize, bold: true })
                        color: AppColors.accent
                        padding: 4
                        minHeight: 0
                        width: Math.max(80, implicitWidth)
                        height: Math.max(24, implicitHeight - 8)
                        radius: 2
                        onRetried: viewState.refresh()
                    }
                }
                ReceivablesPartyAgeingCards {
                    objectName: "dashboard-party-ageing-" + viewState.generation
                    cards: viewState.partyCards
                }
                ScreenSlot {
                    id: chaseSlot
                    objectName: "dashboard-chase-" + viewState.generation
                    width: parent.width
                    height: item ? item.implicitHeight : 0
                    screenId: "chaseList"
                    key: "dashboard-chase-" + viewState.generation
                    screenProperties: viewState.chaseProperties.inputs()
                    Binding { target: chaseSlot.item; property: "width"; value: chaseSlot.width; when: chaseSlot.item !== null }
                }
                Card {
                    objectName: "dashboard-customers"
                    Item {
                        width: parent.width
                        height: Math.max(whereHeading.implicitHeight, 32)
                        StyledText { id: whereHeading; width: parent.width - 40; anchors.verticalCenter: parent.verticalCenter; role: "reportSection"; text: "Where the money sits" }
                        Item {
                            objectName: "dashboard-search-all"
                            anchors.right: parent.right
                            width: 32; height: 32
                            QbGlyph { kind: "search"; color: AppColors.accent; width: 16; height: 16; anchors.centerIn: parent }
                            VTapArea { anchors.fill: parent; Accessible.name: "Search all debtor ledgers"; onTapped: viewState.showBalances(false, true, false); HoverHandler { id: searchHover } }
                            VToolTip { text: "Search all debtor ledgers"; visible: searchHover.hovered; delay: 500 }
                        }
                    }
                    Line { objectName: "dashboard-outside-unreadable"; visible: !viewState.customersReadable; text: "Outside customer balances could not be read." }
                    Row {
                        visible: viewState.customersReadable
                        spacing: 8
                        Repeater {
                            model: [ { key: "dashboard-tab-debit", credits: false, label: viewState.debitTab },
                                     { key: "dashboard-tab-credit", credits: true, label: viewState.creditTab } ]
                            Rectangle {
                                id: rectangleDelegate
                                required property var modelData
                                objectName: modelData.key
                                readonly property bool selected: viewState.credits === modelData.credits
                                width: tabText.implicitWidth + 24
                                height: Math.max(34, tabText.implicitHeight + 12)
                                radius: height / 2
                                color: selected ? AppColors.selectedFill : "transparent"
                                border.color: selected ? AppColors.selectedFill : AppColors.border
                                StyledText { id: tabText; anchors.centerIn: parent; role: "reportBody"; tint: parent.selected ? AppColors.selectedInk : undefined; weight: parent.selected ? Font.Bold : Font.Normal; text: rectangleDelegate.modelData.label }
                                VTapArea { anchors.fill: parent; Accessible.name: rectangleDelegate.modelData.label; onTapped: viewState.setCredits(rectangleDelegate.modelData.credits) }
                            }
                        }
                    }
                    Column {
                        visible: viewState.customersReadable
                        width: parent.width
                        Repeater {
                            model: viewState.customers
                            Item {
                                id: customerDelegate
                                required property int index
                                required property var model
                                objectName: "dashboard-customer-" + model.ledgerGuid
                                width: parent.width
                                height: Math.max(44, Math.max(nameText.implicitHeight, amountText.height) + 12)
                                Rectangle {
                                    id: avatar
                                    width: 34; height: 34; radius: 17
                                    anchors.verticalCenter: parent.verticalCenter
                                    color: AppColors.fill
                                    border.color: AppColors.border
                                    StyledText { anchors.centerIn: parent; role: "chartMeta"; weight: Font.Bold; text: customerDelegate.model.initials }
                                }
                                StyledText {
                                    id: nameText
                                    x: 44
                                    width: parent.width - x - amountText.width - 8
                                    anchors.verticalCenter: parent.verticalCenter
                                    role: "reportName"; weight: Font.Bold; wrapMode: Text.Wrap
                                    text: customerDelegate.model.name
                                }
                                QbExactAmount {
                                    id: amountText
                                    x: parent.width - width
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: Math.min(implicitWidth, screen.hug)
                                    align: Text.AlignRight
                                    wrap: true
                                    text: customerDelegate.model.amount
                                }
                                VTapArea { anchors.fill: parent; Accessible.name: customerDelegate.model.name + " " + customerDelegate.model.amount; onTapped: viewState.openCustomerLine(customerDelegate.index) }
                            }
                        }
                    }
                    Item {
                        visible: viewState.customersReadable
                        width: parent.width
                        height: Math.max(footer.implicitHeight, viewAllLink.implicitHeight)
                        StyledText { id: footer; width: parent.width - viewAllLink.width - 8; anchors.verticalCenter: parent.verticalCenter; role: "chartMeta"; wrapMode: Text.Wrap; text: viewState.customersFooter }
                        VButton { look: QbLooks.link;
                            id: viewAllLink
                            objectName: "dashboard-view-all"
                            anchors.right: parent.right
                            text: viewState.viewAll + " ›"
                            onTapped: viewState.showBalances(viewState.credits, false, false)
                        }
                    }
                }
            }

            // The ageing section: kept alive while hidden; the slot hands the card the dashboard's new inputs.
            Column {
                objectName: "dashboard-ageing-section"
                visible: !viewState.busy && !viewState.balancesOpen
                width: parent.width
                spacing: 12
                ScreenSlot {
                    id: ageingSlot
                    objectName: "dashboard-ageing"
                    width: parent.width
                    height: item ? item.implicitHeight : 0
                    screenId: "receivablesAgeing"
                    key: "dashboard-ageing"
                    screenProperties: viewState.ageingProperties.inputs()
                    Binding { target: ageingSlot.item; property: "width"; value: ageingSlot.width; when: ageingSlot.item !== null }
                }
                Card {
                    objectName: "dashboard-doors"
                    StyledText { width: parent.width; role: "reportSection"; wrapMode: Text.Wrap; text: "Collections & payment habits" }
                    Flow {
                        width: parent.width
                        spacing: 10
                        Repeater {
                            model: viewState.doors
                            Rectangle {
                                id: doorDelegate
                                required property int index
                                required property string title
                                required property string subtitle
                                required property string icon
                                objectName: "dashboard-door-" + index
                                width: screen.large ? parent.width : (parent.width - 10) / 2
                                height: Math.max(118, doorColumn.height + 24)
                                radius: 12
                                color: AppColors.fill
                                border.color: AppColors.border
                                Column {
                                    id: doorColumn
                                    x: 12; y: 12
                                    width: parent.width - 24
                                    spacing: 6
                                    Rectangle {
                                        width: 30; height: 30; radius: 8
                                        color: AppColors.card
                                        QbGlyph { kind: doorDelegate.icon === "calendar" ? "calendar" : doorDelegate.icon === "people" ? "search" : "receipt"; color: AppColors.accent; width: 16; height: 16; anchors.centerIn: parent }
                                    }
                                    StyledText { width: parent.width; role: "reportName"; weight: Font.Bold; wrapMode: Text.Wrap; text: doorDelegate.title }
                                    StyledText { width: parent.width; role: "chartMeta"; wrapMode: Text.Wrap; text: doorDelegate.subtitle }
                                }
                                VTapArea { anchors.fill: parent; Accessible.name: doorDelegate.title; onTapped: viewState.openDoor(doorDelegate.index) }
                            }
                        }
                    }
                }
                StyledText {
                    objectName: "dashboard-footer"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    role: "chartMeta"
                    wrapMode: Text.Wrap
                    text: viewState.footerLine
                }
            }
        }
    }
}
